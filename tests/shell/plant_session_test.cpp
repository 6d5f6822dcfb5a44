// Whole sessions of the program: a file set made with New, filled through
// Record Add, thinned with Delete, and found again after a restart; and the
// names that Add and Modify ask the user to confirm.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../plants/record_test_support.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "platform/screen.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"
#include "support/session.hpp"
#include "ui/catalog.hpp"
#include "ui/field_table.hpp"

namespace kv {
namespace {

using record_test::kIsKvw;
using record_test::NameKeys;
using record_test::Plant;

const std::vector<std::string> kGenera = {"Abies", "Betula", "Carya",     "Diospyros", "Euonymus",
                                          "Fagus", "Ginkgo", "Hamamelis", "Ilex",      "Juglans"};

std::string SciKeys(const std::string& genus, const std::string& species) {
  if (kIsKvw) return genus + "{Enter}" + species + "{Enter}";
  return genus + " " + species + "{Enter}";
}

// The interior of window w, line i, trailing blanks removed.
std::string WindowLine(const SessionResult& r, int w, int i) {
  const WindowBox& box = WindowTable[w];
  std::string line;
  for (int x = box.X1 + 1; x < box.X2; ++x) line += static_cast<char>(r.CharAt(x, box.Y1 + i));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PlantSessionTest, TenAddsAndThreeDeletesSurviveARestart) {
  Session session;
  std::string keys = "{F2}{F2}trees{Enter}{F3}{F2}";
  for (size_t i = 0; i < kGenera.size(); ++i) {
    keys += NameKeys(kGenera[i], "alba", "Tree") + "{C-z}y";
    keys += i + 1 < kGenera.size() ? "y" : "n";
  }
  // Delete Betula, Fagus and Juglans, each found by name.
  keys += "{F3}{F4}";
  keys += SciKeys("Betula", "alba") + "yqy";
  keys += SciKeys("Fagus", "alba") + "yqy";
  keys += SciKeys("Juglans", "alba") + "yqn";
  keys += "{F2}{F7}";
  SessionResult r = session.Run(keys);
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.bells, 0) << r;

  // The files themselves: both trees sound, every plant under its keys.
  ResetFileEngine();
  FileSet fs;
  ASSERT_EQ(OpenSetFiles(fs, "TREES"), 0);
  EXPECT_TRUE(CheckIndexTree(fs.SciIndex, RecordCount(fs.Data)).empty());
  EXPECT_TRUE(CheckIndexTree(fs.ComIndex, RecordCount(fs.Data)).empty());
  EXPECT_EQ(LiveRecordCount(fs.Data), 7);
  for (const std::string& genus : kGenera) {
    IndexKey key = MakeSciKey(Plant(genus, "alba", ""));
    int16_t rec_no = 0;
    FindExactKey(fs.SciIndex, rec_no, key);
    const bool deleted = genus == "Betula" || genus == "Fagus" || genus == "Juglans";
    EXPECT_EQ(LastOpOK, !deleted) << genus;
    if (LastOpOK) {
      EXPECT_EQ(ReadPlant(fs, rec_no).Status, 0) << genus;
    }
  }
  int with_common_key = 0;
  ResetKeyPosition(fs.ComIndex);
  for (;;) {
    IndexKey key;
    int16_t rec_no = 0;
    StepNextKey(fs.ComIndex, rec_no, key);
    if (!LastOpOK) break;
    EXPECT_EQ(key, MakeComKey("Tree"));
    EXPECT_EQ(ReadPlant(fs, rec_no).Status, 0);
    ++with_common_key;
  }
  EXPECT_EQ(with_common_key, 7);
  CloseSetFiles(fs);

  // Info after the restart: 7 active, 3 inactive, 10 in all.
  SessionResult info = session.RunUntilIdle("{F2}{F3}trees{Enter}{F2}{F6}");
  EXPECT_TRUE(EndsWith(WindowLine(info, kWinFileInfo, 2), " 7")) << info;
  EXPECT_TRUE(EndsWith(WindowLine(info, kWinFileInfo, 3), " 3")) << info;
  EXPECT_TRUE(EndsWith(WindowLine(info, kWinFileInfo, 4), " 10")) << info;
}

TEST(PlantSessionTest, ModifyFindsAPlantAddedBeforeARestart) {
  Session session;
  SessionResult r = session.Run("{F2}{F2}oaks{Enter}{F3}{F2}" +
                                NameKeys("QUERCUS", "ALBA", "white oak") + "{C-z}yn{F2}{F7}");
  ASSERT_EQ(r.status, 0) << r;
  // Open, Record Modify, the name typed in other letter case: the plant is
  // shown while the program asks whether to modify it.
  SessionResult shown =
      session.RunUntilIdle("{F2}{F3}oaks{Enter}{F3}{F3}" + SciKeys("quercus", "alba"));
  const int y = WindowTable[kWinModifyRecord].Y1 + 1;
  const std::string first = shown.Row(y + (kIsKvw ? 1 : 0));
  EXPECT_NE(first.find(kIsKvw ? "Quercus" : "QUERCUS ALBA"), std::string::npos) << shown;
  EXPECT_NE(shown.screen.find(kIsKvw ? "White oak" : "white oak"), std::string::npos) << shown;
  EXPECT_NE(shown.Row(y + 20).find("Modify this record (Y/N)?"), std::string::npos) << shown;
}

// The three name fields of the edition, in form order: KVW genus, species and
// common name; KVG scientific name, common name and family.
using Names = std::array<std::string, 3>;

// Keys that type names into the form's first three fields from field 1 and
// end the edit; each field is emptied first.
std::string TypeNamesKeys(const Names& names) {
  return "{C-y}" + names[0] + "{Tab}{C-y}" + names[1] + "{Tab}{C-y}" + names[2] + "{C-z}";
}

// Row `row` of a screen dump, one string per screen cell: the dump is UTF-8,
// one character a cell, with the row's trailing blanks cut off.
std::vector<std::string> DumpCells(const std::string& dump, int row) {
  size_t start = 0;
  for (int y = 1; y < row; ++y) start = dump.find('\n', start) + 1;
  const std::string line = dump.substr(start, dump.find('\n', start) - start);
  std::vector<std::string> cells;
  for (const char c : line) {
    if ((static_cast<uint8_t>(c) & 0xC0) == 0x80) {
      cells.back() += c;
    } else {
      cells.emplace_back(1, c);
    }
  }
  cells.resize(kScreenColumns, " ");
  return cells;
}

// The text of name field f of a record window as the page holds it and as
// the terminal was last shown, each the whole width of the field.
struct FieldShown {
  std::string page;
  std::string terminal;
};

FieldShown ShownField(const SessionResult& r, const std::string& terminal, int window, int f) {
  const FieldEntry& field = FieldTable[f];
  const int column = WindowTable[window].X1 + field.FieldX;
  const int row = WindowTable[window].Y1 + field.FieldY;
  const std::vector<std::string> cells = DumpCells(terminal, row);
  FieldShown shown;
  for (int x = column; x < column + field.Width; ++x) {
    shown.page += static_cast<char>(r.CharAt(x, row));
    shown.terminal += cells[x - 1];
  }
  return shown;
}

// Names typed in mixed case with blanks before, after and doubled inside, and
// the same names as the edition stores them, written out by hand: KVW
// capitalises the genus and the common name and puts the species in small
// letters; KVG capitalises the family and keeps the other two as typed.
// Neither edition drops a blank.
const Names kTyped = kIsKvw ? Names{"qUERCUS  ", "  ALBA", "WHITE  OAK "}
                            : Names{"  quercus  ALBA ", "WHITE  oak", "fAGACEAE  "};
const Names kStored = kIsKvw ? Names{"Quercus  ", "  alba", "White  oak "}
                             : Names{"  quercus  ALBA ", "WHITE  oak", "Fagaceae  "};

// Add and Modify ask "Is this correct (Y/N)?" with the names shown as they
// will be stored, not as typed: the page is the one the user would have seen
// had they typed the stored form, and the plant on disk holds that form.
TEST(PlantSessionTest, TheNamesAreConfirmedAsTheyWillBeStored) {
  const std::string open_set = "{F2}{F3}oaks{Enter}";
  const std::string new_set = "{F2}{F2}oaks{Enter}";
  const Names oak = kIsKvw ? Names{"Quercus", "alba", "White oak"}
                           : Names{"Quercus alba", "White oak", "Fagaceae"};
  struct Case {
    const char* name;
    std::string prepare;   // makes the file set, in a fresh directory
    std::string to_names;  // opens it and leads to field 1 of the editor
    int window;
    std::string after;  // from the answer Y to the end of the program
  };
  const Case cases[] = {
      {"Add", new_set + "{F2}{F7}", open_set + "{F3}{F2}", kWinAddRecord, "yn{F2}{F7}"},
      {"Modify", new_set + "{F3}{F2}" + TypeNamesKeys(oak) + "yn{F2}{F7}",
       open_set + "{F3}{F3}" + SciKeys("Quercus", "alba") + "y", kWinModifyRecord, "yqqn{F2}{F7}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same dialogue with the names typed as the edition stores them.
    Session plain;
    ASSERT_EQ(plain.Run(c.prepare).status, 0);
    const SessionResult want = plain.RunUntilIdle(c.to_names + TypeNamesKeys(kStored));

    Session session;
    ASSERT_EQ(session.Run(c.prepare).status, 0);
    const std::string to_question = c.to_names + TypeNamesKeys(kTyped);
    const SessionResult asked = session.RunUntilIdle(to_question);
    const std::string terminal = session.console().LastDump();
    const int prompt_row = WindowTable[c.window].Y1 + 21;
    ASSERT_NE(asked.Row(prompt_row).find("Is this correct (Y/N)?"), std::string::npos) << asked;
    for (int f = 1; f <= 3; ++f) {
      std::string stored = kStored[f - 1];
      stored.resize(static_cast<size_t>(FieldTable[f].Width), ' ');
      const FieldShown shown = ShownField(asked, terminal, c.window, f);
      EXPECT_EQ(shown.page, stored) << "field " << f << asked;
      EXPECT_EQ(shown.terminal, stored) << "field " << f << ", the terminal shows:\n" << terminal;
    }
    EXPECT_TRUE(asked.page == want.page) << "typed:" << asked << "\ntyped as stored:" << want;

    // Answered Y, from the start again: the plant holds the names as shown.
    const SessionResult done = session.Run(to_question + c.after);
    ASSERT_EQ(done.status, 0) << done;
    ResetFileEngine();
    FileSet fs;
    ASSERT_EQ(OpenSetFiles(fs, "OAKS"), 0);
    ASSERT_EQ(LiveRecordCount(fs.Data), 1);
    const PlantRec plant = ReadPlant(fs, 1);
    for (int f = 1; f <= 3; ++f) EXPECT_EQ(FieldText(plant, f), kStored[f - 1]) << "field " << f;
    CloseSetFiles(fs);
  }
}

}  // namespace
}  // namespace kv
