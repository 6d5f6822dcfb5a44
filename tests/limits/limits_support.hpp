// Whole sessions on a copy of the largest file set: the set copied into the
// session's working directory as BIG, the program driven by a key script,
// and the set checked after every command.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "edition.hpp"
#include "exchange/set_check.hpp"
#include "large_set_fixture.hpp"
#include "plants/file_set.hpp"
#include "shell/startup.hpp"
#include "store/data_file.hpp"
#include "store/index_file.hpp"
#include "store/index_ops.hpp"
#include "support/session.hpp"

namespace kv::limits_test {

inline constexpr bool kIsKvw = edition::ShortName == "KVW";

// F2 dismisses the introduction and opens the File menu at once.
inline constexpr std::string_view kOpenBig = "{F2}{F3}big{Enter}";
inline constexpr std::string_view kQuit = "{F2}{F7}";

// The keys that answer the scientific-name entry with rec's name.
inline std::string SciKeysOf(const PlantRec& rec) {
  if constexpr (kIsKvw) {
    return std::string(FieldText(rec, 1)) + "{Enter}" + std::string(FieldText(rec, 2)) + "{Enter}";
  } else {
    return std::string(FieldText(rec, 1)) + "{Enter}";
  }
}

// Keys that type a new plant's names into an empty form from field 1 and
// leave the cursor in the first criterion.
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

// Whether the screen shows rec on the record form: its names, each where
// the form puts it.
inline bool ShowsPlant(const SessionResult& r, const PlantRec& rec) {
  for (int f = 1; f <= 3; ++f) {
    const std::string_view text = FieldText(rec, f);
    if (!text.empty() && r.screen.find(text) == std::string::npos) return false;
  }
  return true;
}

inline bool HasAlert(const SessionResult& r, int number) {
  return r.screen.find("Alert Number: " + std::to_string(number)) != std::string::npos;
}

class LimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TheLargeSet().plants.size(), static_cast<size_t>(kLargeSetPlants));
    CopyLargeSet(Base("BIG"));
  }

  std::filesystem::path Base(std::string_view set) const { return session_.Dir() / set; }

  // The set checker's findings on set; empty for a sound set.
  std::vector<std::string> Problems(std::string_view set) const {
    return CheckFileSet(Base(set).string());
  }
  void ExpectSound(std::string_view set) const {
    const std::vector<std::string> problems = Problems(set);
    EXPECT_TRUE(problems.empty()) << set << ": " << ::testing::PrintToString(problems);
  }

  // The plants of the set's data file by record number (freed ones with
  // their status word not 0), and its counts.
  struct Records {
    std::vector<PlantRec> plants;  // plants[n - 1] is record n
    int record_count = 0;
    int live = 0;
  };
  Records ReadRecords(std::string_view set) const {
    Records out;
    DataFile data;
    OpenDataFile(data, DataFileName(Base(set).string()), edition::RecordLength);
    EXPECT_TRUE(LastOpOK) << set;
    if (!LastOpOK) return out;
    out.record_count = RecordCount(data);
    out.live = LiveRecordCount(data);
    for (int n = 1; n < out.record_count; ++n) {
      ReadRecord(data, static_cast<int16_t>(n), RecordBuffer);
      out.plants.push_back(
          DecodeRecord(std::span<const uint8_t>(RecordBuffer.data(), edition::RecordLength)));
    }
    CloseDataFile(data);
    return out;
  }

  // Lets go of whatever a run that was left waiting held open, unwritten.
  static void Forget() { ResetProgramState(); }

  // The first and the last entry of an index of set, as record numbers.
  std::pair<int, int> FirstAndLast(std::string_view set, bool scientific) const {
    IndexFile ix;
    const std::string base = Base(set).string();
    OpenIndexFile(ix, scientific ? SciIndexName(base) : ComIndexName(base), MaxKeyLength,
                  !scientific);
    EXPECT_TRUE(LastOpOK) << set;
    if (!LastOpOK) return {0, 0};
    int16_t first = 0, last = 0;
    IndexKey key;
    StepNextKey(ix, first, key);
    ResetKeyPosition(ix);
    StepPrevKey(ix, last, key);
    CloseIndexFile(ix);
    return {first, last};
  }

  Session session_;
};

}  // namespace kv::limits_test
