// The Utility menu's Merge, Import, Export and Rebuild as the user drives
// them, and the same work done by the companion tool with identical files.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "../exchange/exchange_test_support.hpp"
#include "exchange/export_file.hpp"
#include "exchange/set_check.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "support/session.hpp"
#include "tool_run.hpp"
#include "tools/util_tool.hpp"

namespace kv::exchange_test {
namespace {

class ExchangeSessionTest : public ::testing::Test {
 protected:
  std::string Bytes(const std::string& file) const {
    std::ifstream in(session_.Dir() / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& file) const {
    return std::filesystem::exists(session_.Dir() / file);
  }
  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(session_.Dir() / file, std::ios::binary) << text;
  }
  // Coded lines of the plants numbered from..to; the catalogs must be built.
  std::string Plants(int from, int to) {
    BuildChoiceCatalog();
    std::string text;
    for (int n = from; n <= to; ++n)
      text += ExportLine(NumberedPlant(n), ExportForm::kCoded) + "\r\n";
    return text;
  }
  int Tool(const std::vector<std::string>& args) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status;
  }
  // Removes the files of a set that a session left while waiting for a key.
  void RemoveSet(const std::string& set) {
    for (std::string_view ext : {edition::DataExt, edition::SciExt, edition::ComExt})
      std::filesystem::remove(session_.Dir() / (set + std::string(ext)));
  }
  bool ScreenHas(const SessionResult& r, const std::string& text) {
    return r.screen.find(text) != std::string::npos;
  }
  void ExpectSameSet(const std::string& a, const std::string& b) {
    for (std::string_view ext : {edition::DataExt, edition::SciExt, edition::ComExt})
      EXPECT_TRUE(Bytes(a + std::string(ext)) == Bytes(b + std::string(ext)))
          << a << " and " << b << " differ in " << ext;
  }
  void ExpectSound(const std::string& set) {
    EXPECT_TRUE(CheckFileSet(set).empty()) << ::testing::PrintToString(CheckFileSet(set));
  }

  Session session_;
};

TEST_F(ExchangeSessionTest, ImportFromTheMenuGivesTheToolsFiles) {
  Write("IN.TXT", Plants(1, 30) + Plants(5, 5));
  SessionResult r = session_.RunUntilIdle("{F5}{F4}new{Enter}in{Enter}");
  EXPECT_TRUE(ScreenHas(r, "1 duplicates were found")) << r;
  EXPECT_TRUE(ScreenHas(r, "Alert Number: 28")) << r;
  // The alert stands over the rebuild's meter in the progress window.
  EXPECT_TRUE(ScreenHas(r, "Please wai")) << r;
  EXPECT_TRUE(ScreenHas(r, "100%")) << r;
  RemoveSet("NEW");
  // Alert 38 follows: the duplicate was saved in NEW.DUP first.
  r = session_.RunUntilIdle("{F5}{F4}new{Enter}in{Enter}x");
  EXPECT_TRUE(ScreenHas(r, "Alert Number: 38")) << r;
  EXPECT_TRUE(ScreenHas(r, "NEW.DUP")) << r;
  RemoveSet("NEW");
  std::filesystem::remove(session_.Dir() / "NEW.DUP");
  r = session_.Run("{F5}{F4}new{Enter}in{Enter}xx{F2}{F7}");
  EXPECT_EQ(r.status, 0) << r;
  Tool({"import", "IN.TXT", "TOOL"});
  ExpectSameSet("NEW", "TOOL");
  ExpectSound("NEW");
}

TEST_F(ExchangeSessionTest, ExportFromTheMenuInEachFormAndAbort) {
  Write("IN.TXT", Plants(1, 12));
  Tool({"import", "IN.TXT", "SET"});
  const SessionResult choose = session_.RunUntilIdle("{F5}{F5}set{Enter}");
  for (const char* text :
       {"Choose the form of the export:", "C)omplete numeric coded records",
        "F)ull descriptive records", "N)ames only", "A)bort", "Make a selection (C,F,N,A)?"})
    EXPECT_TRUE(ScreenHas(choose, text)) << text << choose;

  EXPECT_EQ(session_.Run("{F5}{F5}set{Enter}a{F2}{F7}").status, 0);
  EXPECT_FALSE(Exists("SET.txt"));
  const struct {
    const char* key;
    const char* form;
  } forms[] = {{"c", "coded"}, {"f", "full"}, {"n", "names"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.form);
    // After the first form, SET.txt is there: the export asks to replace it.
    const std::string replace = Exists("SET.txt") ? "y" : "";
    const SessionResult r =
        session_.Run(std::string("{F5}{F5}set{Enter}") + f.key + replace + "{F2}{F7}");
    EXPECT_EQ(r.status, 0) << r;
    const std::string menu = Bytes("SET.txt");
    Tool({"export", "SET", "--form", f.form, "--force"});
    EXPECT_EQ(Bytes("SET.txt"), menu);
    EXPECT_EQ(std::count(menu.begin(), menu.end(), '\n'), 12);
  }
  ExpectSound("SET");
}

// An index whose root is 0 while the data file holds every plant: the export
// would be empty, so it is alert 35 and no text file.
TEST_F(ExchangeSessionTest, ExportFromTheMenuOfAnIndexThatMissesPlantsIsAlert35) {
  Write("IN.TXT", Plants(1, 12));
  Tool({"import", "IN.TXT", "SET"});
  {
    std::fstream sci(session_.Dir() / ("SET" + std::string(edition::SciExt)),
                     std::ios::binary | std::ios::in | std::ios::out);
    sci.seekp(4);
    sci.write("\0\0", 2);
  }
  const SessionResult r = session_.RunUntilIdle("{F5}{F5}set{Enter}c");
  EXPECT_TRUE(ScreenHas(r, "Alert Number: 35")) << r;
  EXPECT_TRUE(ScreenHas(r, "The indexes do not match")) << r;
  EXPECT_FALSE(Exists("SET.txt"));
}

TEST_F(ExchangeSessionTest, MergeFromTheMenuRefusesTheNewSetAndKeepsFirstCopies) {
  Write("A.TXT", Plants(1, 10));
  Write("B.TXT", Plants(9, 13));
  Tool({"import", "A.TXT", "A"});
  Tool({"import", "B.TXT", "B"});
  const SessionResult refused = session_.RunUntilIdle("{F5}{F3}both{Enter}a{Enter}both{Enter}");
  EXPECT_TRUE(ScreenHas(refused, "Alert Number: 30")) << refused;
  RemoveSet("BOTH");
  const SessionResult r = session_.Run(
      "{F5}{F3}both{Enter}a{Enter}both{Enter}x"
      "b{Enter}{Esc}xx{F2}{F7}");
  EXPECT_EQ(r.status, 0) << r;
  Tool({"merge", "TOOL", "A", "B"});
  ExpectSameSet("BOTH", "TOOL");
  ExpectSound("BOTH");

  // Cancelling the first old set makes nothing.
  EXPECT_EQ(session_.Run("{F5}{F3}none{Enter}{Esc}{F2}{F7}").status, 0);
  EXPECT_FALSE(Exists("NONE" + std::string(edition::DataExt)));
  EXPECT_FALSE(Exists("NONE" + std::string(edition::SciExt)));
}

// A hang-up (or SIGTERM, which ends the program the same way at its next key
// wait) while an import or a merge is under way leaves no new set: the
// import makes none before its text is open, and a set begun is removed, for
// it would stand without its indexes and block the next try. NEW.DUP, which
// holds the duplicates' bytes, is kept.
TEST_F(ExchangeSessionTest, AHangUpInAnImportOrAMergeLeavesNoNewSet) {
  Write("IN.TXT", Plants(1, 10) + Plants(5, 5));                      // the rebuild shows alert 28
  Write("BAD.TXT", Plants(1, 2) + "Acer\trubrum\tRed Maple\tx\r\n");  // alert 31
  Tool({"import", "IN.TXT", "A"});
  struct Case {
    const char* what;
    const char* keys;  // the program hangs up when they run out
  };
  const Case cases[] = {
      {"import, at the text prompt", "{F5}{F4}new{Enter}"},
      {"import, at the alert of a bad line", "{F5}{F4}new{Enter}bad{Enter}"},
      {"import, at the duplicates alert", "{F5}{F4}new{Enter}in{Enter}"},
      {"merge, at the first old-set prompt", "{F5}{F3}new{Enter}"},
      {"merge, at the next old-set prompt", "{F5}{F3}new{Enter}a{Enter}"},
      {"merge, at the duplicates alert", "{F5}{F3}new{Enter}a{Enter}a{Enter}{Esc}"},
  };
  session_.HangUpWhenDry(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SessionResult r = session_.Run(c.keys);
    EXPECT_EQ(r.status, kExitHangup) << r;
    for (const auto& entry : std::filesystem::directory_iterator(session_.Dir())) {
      std::string name = entry.path().filename().string();
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (name == "NEW.DUP") continue;
      EXPECT_EQ(name.find("NEW"), std::string::npos) << name << " is left";
    }
  }
  session_.HangUpWhenDry(false);
  EXPECT_EQ(session_.Run("{F5}{F4}new{Enter}in{Enter}xx{F2}{F7}").status, 0);
  ExpectSound("NEW");
}

// The import's rebuild meets a damaged line before the intact plant of the
// same name: the intact one is kept, and the damaged one is saved in
// NEW.DUP, which alert 38 names after alert 28.
TEST_F(ExchangeSessionTest, ImportKeepsTheIntactPlantOfANameAndSavesTheDamagedCopy) {
  const bool kvw = edition::SciNameFieldCount == 2;
  const std::string names = kvw ? "Acer\trubrum\tRed Maple\t" : "Acer rubrum\tRed Maple\t\t";
  std::string criteria;
  for (int k = 1; k <= 23; ++k) criteria += "0\t";
  // A use code of 99 lies beyond the use list: no program writes it.
  const std::string damaged = names + criteria + "99\t0\t0\t0\t0\t\t\t\r\n";
  const std::string intact = names + criteria + "0\t0\t0\t0\t0\tthe real one\t\t\r\n";
  Write("IN.TXT", damaged + intact);
  const std::string import = "{F5}{F4}new{Enter}in{Enter}";
  SessionResult r = session_.RunUntilIdle(import);
  EXPECT_TRUE(ScreenHas(r, "Alert Number: 28")) << r;
  RemoveSet("NEW");
  std::filesystem::remove(session_.Dir() / "NEW.DUP");
  r = session_.RunUntilIdle(import + "x");
  EXPECT_TRUE(ScreenHas(r, "Alert Number: 38")) << r;
  EXPECT_TRUE(ScreenHas(r, "NEW.DUP")) << r;
  RemoveSet("NEW");
  std::filesystem::remove(session_.Dir() / "NEW.DUP");
  EXPECT_EQ(session_.Run(import + "xx{F2}{F7}").status, 0);
  EXPECT_EQ(Bytes("NEW.DUP"), damaged);
  Tool({"export", "NEW"});
  EXPECT_EQ(Bytes("NEW.txt"), intact);
}

// The meter is on the terminal while the work goes on, not only at the next
// key wait: its start and its steps are presented as they are drawn, each
// step once, never once a record.
TEST_F(ExchangeSessionTest, TheRebuildsMeterReachesTheTerminalStepByStep) {
  constexpr int kPlants = 200;  // four plants a step of the meter
  Write("IN.TXT", Plants(1, kPlants));
  Tool({"import", "IN.TXT", "SET"});
  const SessionResult r = session_.Run("{F5}{F6}set{Enter}{F2}{F7}");
  ASSERT_EQ(r.status, 0) << r;

  const ScriptConsole& console = session_.console();
  Screen shown;
  std::vector<int> pointer_columns;  // where the pointer stood, frame by frame
  bool started = false;
  for (const TextPage4K& page : console.WorkPages()) {
    shown.Page() = page;
    const std::string dump = shown.Dump();
    if (dump.find("Please wait, rebuilding indexes") == std::string::npos) continue;
    for (int row = 2; row <= kScreenRows; ++row) {
      const std::string scale = shown.RowBytes(row, 1, kScreenColumns);
      const size_t start = scale.find('\xC6');  // the scale's 0% end
      if (start == std::string::npos) continue;
      const std::string above = shown.RowBytes(row - 1, 1, kScreenColumns);
      const size_t pointer = above.find('\x19');
      if (pointer == std::string::npos)
        started = true;  // the meter as it starts: no pointer yet
      else
        pointer_columns.push_back(static_cast<int>(pointer - start));
    }
  }
  EXPECT_TRUE(started);
  // Every step of 2 percent, from the first to 100 percent, in order.
  ASSERT_FALSE(pointer_columns.empty());
  EXPECT_EQ(pointer_columns.front(), 0);
  EXPECT_EQ(pointer_columns.back(), 50);
  EXPECT_TRUE(std::is_sorted(pointer_columns.begin(), pointer_columns.end()));
  EXPECT_EQ(std::set<int>(pointer_columns.begin(), pointer_columns.end()).size(), 51u);
  // A frame a step, and not one a plant.
  EXPECT_LT(console.WorkFrameCount(), kPlants / 2) << console.WorkFrameCount();
}

TEST_F(ExchangeSessionTest, RebuildFromTheMenuMakesMissingIndexesAndTheSetOpens) {
  Write("IN.TXT", Plants(1, 8));
  Tool({"import", "IN.TXT", "SET"});
  const std::string sci = Bytes("SET" + std::string(edition::SciExt));
  std::filesystem::remove(session_.Dir() / ("SET" + std::string(edition::SciExt)));
  std::filesystem::remove(session_.Dir() / ("SET" + std::string(edition::ComExt)));
  EXPECT_EQ(session_.Run("{F5}{F6}set{Enter}{F2}{F3}set{Enter}{F2}{F7}").status, 0);
  EXPECT_TRUE(Bytes("SET" + std::string(edition::SciExt)) == sci);
  ExpectSound("SET");
}

}  // namespace
}  // namespace kv::exchange_test
