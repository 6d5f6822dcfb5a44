// Support for tests of the record form, the Record commands and the commands
// above them that use the form: the program's state below the shell as
// start-up leaves it, in a fresh working directory, driven by a key script.
//
//   class MyTest : public record_test::FormTest {};
//   Keys("ACER{Tab}...{C-z}");  EditRecord(rec, 1, 34, last);  ExpectKeysUsed();
//
// Form positions are counted inside the record window (frame at column 2,
// row 2), as the form's own table counts them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "edition.hpp"
#include "plants/plant_record.hpp"
#include "platform/screen.hpp"
#include "support/below_shell.hpp"
#include "support/test_platform.hpp"
#include "ui/catalog.hpp"

namespace kv::record_test {

inline constexpr bool kIsKvw = edition::ShortName == "KVW";

// A plant by its names: KVW genus, species and common name; KVG keeps the
// genus and species together as the scientific name.
inline PlantRec Plant(std::string_view genus, std::string_view species, std::string_view common) {
  PlantRec rec{};
  if constexpr (kIsKvw) {
    SetFieldText(rec, 1, genus);
    SetFieldText(rec, 2, species);
  } else {
    SetFieldText(rec, 1, std::string(genus) + " " + std::string(species));
  }
  CommonNameOf(rec) = common;
  return rec;
}

// The keys that type a plant's names into an empty form starting in field 1
// and leave the cursor in field 4 (the first criterion). KVG's third field,
// the family, is left empty.
inline std::string NameKeys(std::string_view genus, std::string_view species,
                            std::string_view common) {
  if constexpr (kIsKvw) {
    return std::string(genus) + "{Tab}" + std::string(species) + "{Tab}" + std::string(common) +
           "{Tab}";
  } else {
    return std::string(genus) + " " + std::string(species) + "{Tab}" + std::string(common) +
           "{Tab}{Tab}";
  }
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { StartBelowShell(); }
  ~FormTest() override { ResetBelowShell(); }

  void Keys(std::string_view script) { session_.console() = ScriptConsole(script); }
  void ExpectKeysUsed() {
    EXPECT_TRUE(session_.console().ScriptDone())
        << session_.console().KeysLeft() << " keys left; screen:\n"
        << TheScreen().Dump();
  }
  int Bells() { return session_.console().Bells(); }

  // Runs fn, which must wait for a key once the script is used up; the
  // screen is then as the user sees it at that wait.
  template <typename Fn>
  void RunUntilWaiting(Fn fn) {
    try {
      fn();
      ADD_FAILURE() << "expected a wait for a key; screen:\n" << TheScreen().Dump();
    } catch (const ScriptExhausted&) {
    }
  }

  // The characters at column x, row y of the record window's interior.
  static std::string FormText(int x, int y, int width) {
    return TheScreen().RowBytes(y + 2, x + 2, x + 1 + width);
  }
  // A whole screen row, trailing blanks removed.
  static std::string ScreenRow(int row) { return TheScreen().RowText(row); }

  TestPlatform session_;
};

}  // namespace kv::record_test
