/*
 * Runs the file-name prompt with scripted keys against a real temporary directory and checks the
 * result, the screen and the alerts. Ask installs a fresh RecordingConsole, runs one prompt and
 * checks that the window is closed, the screen is restored and the script is used up. The tests
 * then read the snapshots the console took at each key read. The code under test works through
 * process-wide state (services, screen, parameters, working directory), so SetUp must prepare it
 * before a prompt runs and TearDown puts it back.
 */
#include "ui/file_prompt.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

// The prompt's window: interior from screen column 15, row 5, 50 by 17.
constexpr int kInnerX = 15;
constexpr int kInnerY = 5;
constexpr int kInnerColumns = 50;
constexpr int kInnerRows = 17;

// A scripted console that keeps the screen as it stood at every key read.
class RecordingConsole final : public Console {
 public:
  explicit RecordingConsole(std::string_view script) : keys_(script) {}

  void Present(const TextPage4K& page, int column, int row, bool urgent) override {
    keys_.Present(page, column, row, urgent);
  }
  // The snapshot is taken before the key is handed over, so seen[i] shows the screen as it stood
  // before key i, counted from 0, took effect.
  KeyPress ReadKey() override {
    Snapshot shot{TheScreen().Dump(), {}};
    for (int r = 1; r <= kInnerRows; ++r) {
      // Inner row r is screen row kInnerY + r - 1: row 6 is screen row 10, read from column 15 to
      // 64.
      std::string row = TheScreen().RowBytes(kInnerY + r - 1, kInnerX, kInnerX + kInnerColumns - 1);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the stored row is
      // the empty string.
      shot.inner[r] = row.substr(0, row.find_last_not_of(' ') + 1);
    }
    seen.push_back(shot);
    return keys_.ReadKey();
  }
  bool KeyAvailable() override { return keys_.KeyAvailable(); }
  void WaitForKey() override { keys_.WaitForKey(); }
  void Beep() override { keys_.Beep(); }
  uint16_t CursorShape() override { return keys_.CursorShape(); }
  void SetCursorShape(uint16_t shape) override { keys_.SetCursorShape(shape); }
  void SetDisplayType(int type) override { keys_.SetDisplayType(type); }

  bool ScriptDone() const { return keys_.ScriptDone(); }
  // Key reads made while the given alert was on the screen.
  int AlertsSeen(int number) const {
    // The blank after the number keeps a search for 2 from matching an alert 26.
    const std::string mark = "Alert Number: " + std::to_string(number) + " ";
    int n = 0;
    // Each match adds 1. The count is of key reads, so an alert answered by its first key counts
    // once, and one that needed two keys would count twice.
    for (const Snapshot& shot : seen) n += shot.dump.find(mark) != std::string::npos;
    return n;
  }

  // The screen at a key read: the whole page, and the prompt window's inner
  // rows (1-based) as bytes without trailing blanks.
  struct Snapshot {
    std::string dump;
    // One element more than there are rows, so that index r is row r; element 0 stays empty.
    std::array<std::string, kInnerRows + 1> inner;
  };
  std::vector<Snapshot> seen;

 private:
  ScriptConsole keys_;
};

// A working directory with a data directory DATA below it, which the data
// location names as a relative path.
class FilePromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/kv-prompt-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    // The data location is the relative path DATA, so it resolves below the temporary directory
    // only once this is the working directory.
    std::filesystem::current_path(dir_);
    std::filesystem::create_directory(dir_ / "DATA");
    disk_ = MakePosixFileSystem();
    // The service table holds a bare pointer; disk_ owns the file system and must outlive each use
    // of it.
    Services().files = disk_.get();
    TheScreen().Reset();
    BuildCatalogs();
    ResetParams();
    SetWindowTable();
    InitWindows();
    Params().DataPath = "DATA\\";
    // The derived copy is set by hand along with the parameter. A test that wants another
    // directory changes this one.
    Derived().DataPath = "DATA\\";
  }
  void TearDown() override {
    InitWindows();
    ResetParams();
    // The objects behind these pointers die with the fixture, while the service table lives on
    // into the next test.
    Services().console = nullptr;
    Services().files = nullptr;
    // Leave the temporary directory before deleting it, or the process would be left with a
    // working directory that no longer exists.
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
  }

  // The temporary stream closes at the end of the statement, so the file is complete on return.
  // The directory part must exist already; a failed open is not reported here.
  void Touch(const std::filesystem::path& relative) { std::ofstream(dir_ / relative) << "x"; }

  // Runs one prompt with the keys of script; the window must be closed and
  // the screen as it was afterwards, and every key used.
  bool Ask(bool existing, std::string_view script, PStr<80>& full_name,
           std::string_view prompt = "File to open:", std::string_view pattern = "*.DAT") {
    // Kept in a member so that a test can read the snapshots after Ask returns. The next Ask
    // replaces the console, and references into the old one's snapshots die with it.
    console_ = std::make_unique<RecordingConsole>(script);
    Services().console = console_.get();
    const std::string before = TheScreen().Dump();
    // A leftover value shows whether a cancelled prompt clears the name: the cancel cases expect
    // an empty string, not this one.
    full_name = "stale";
    bool ok = existing ? AskExistingFileName(full_name, prompt, pattern)
                       : AskNewFileName(full_name, prompt, pattern);
    // These checks are of the kind that carries on after a failure, since the fatal kind cannot be
    // used in a function that returns a value.
    EXPECT_EQ(WindowDepth(), 0);
    EXPECT_EQ(TheScreen().Dump(), before) << "the screen was not restored";
    EXPECT_TRUE(console_->ScriptDone()) << "keys left over";
    return ok;
  }

  std::filesystem::path old_dir_;
  std::filesystem::path dir_;
  std::unique_ptr<FileSystem> disk_;
  std::unique_ptr<RecordingConsole> console_;
};

struct AskCase {
  std::string_view what;
  bool existing;  // AskExistingFileName, else AskNewFileName
  std::string_view script;
  bool accepted;
  std::string_view full_name;
  int alerts;  // 26 for existing, 27 for new
};

TEST_F(FilePromptTest, CleansTheTypedNameAndTestsItInTheDataDirectory) {
  Touch("DATA/OAKS.DAT");
  Touch("DATA/Maples.dat");
  Touch("DATA/PINES.TXT");
  Touch("OUTSIDE.DAT");  // in the working directory, above the data directory
  // Cleaning comes before the existence test: "..\x/y" loses its dots and separators and becomes
  // XY, and "*.? .." becomes empty, which ends like a cancel, without an alert. In the refusal
  // cases {Space} answers the alert. In the Tab case "ks" is typed, the cursor goes back to the
  // start and "oa" is inserted before it, giving OAKS; the Up and Down case builds the same name
  // in three pieces.
  const AskCase cases[] = {
      {"wildcard removed", false, "plants*1{Enter}", true, "DATA\\PLANTS1", 0},
      {"dot removed", false, "a.b{Enter}", true, "DATA\\AB", 0},
      {"directory separators removed", false, "..\\x/y{Enter}", true, "DATA\\XY", 0},
      {"drive removed", false, "c:top{Enter}", true, "DATA\\CTOP", 0},
      {"eight cells at most", false, "abcdefghij{Enter}", true, "DATA\\ABCDEFGH", 0},
      {"existing name refused, then a new one", false, "oaks{Enter}{Space}elms{Enter}", true,
       "DATA\\ELMS", 1},
      {"case-blind existence test", false, "MAPLES{Enter}{Space}{Esc}", false, "", 1},
      {"return on an empty field", false, "{Enter}", false, "", 0},
      {"esc with a name typed", false, "elms{Esc}", false, "", 0},
      {"forbidden characters only", false, "*.? ..{Enter}", false, "", 0},
      {"mixed case on disk found", true, "maples{Enter}", true, "DATA\\MAPLES", 0},
      {"missing name refused, then an existing one", true, "elms{Enter}{Space}oaks{Enter}", true,
       "DATA\\OAKS", 1},
      {"the pattern's extension is tested", true, "pines{Enter}{Space}{Esc}", false, "", 1},
      {"a path out of the data directory stays inside", true, "..\\outside{Enter}{Space}{Esc}",
       false, "", 1},
      {"ctrl-z accepts", true, "oaks{C-z}", true, "DATA\\OAKS", 0},
      {"tab restarts at the field's start and keeps the text", true, "ks{Tab}oa{Enter}", true,
       "DATA\\OAKS", 0},
      {"up and down restart too", true, "s{Up}k{Down}oa{Enter}", true, "DATA\\OAKS", 0},
  };
  // The cases share one directory. ELMS is accepted as a new name early on and must still be
  // missing later, which holds because accepting a name creates no file.
  for (const AskCase& c : cases) {
    SCOPED_TRACE(c.what);
    PStr<80> full_name;
    EXPECT_EQ(Ask(c.existing, c.script, full_name), c.accepted);
    // The accepted name carries the data directory and upper-case letters but no extension, though
    // the existence test did use the extension of the pattern.
    EXPECT_EQ(full_name.view(), c.full_name);
    EXPECT_EQ(console_->AlertsSeen(c.existing ? kAlertFileSetMissing : kAlertFileSetExists),
              c.alerts);
    // The alert belonging to the other kind of prompt must not appear at all.
    EXPECT_EQ(console_->AlertsSeen(c.existing ? kAlertFileSetExists : kAlertFileSetMissing), 0);
  }
}

TEST_F(FilePromptTest, AfterARefusedNameTheFieldIsEmpty) {
  Touch("DATA/OAKS.DAT");
  PStr<80> full_name;
  ASSERT_TRUE(Ask(true, "elms{Enter}{Space}oaks{Enter}", full_name));
  // Key reads: e, l, m, s, Enter, the alert's key, then the fresh field.
  ASSERT_GE(console_->seen.size(), 7u);
  // Index 4 is the read of Enter, before it acts, so the four typed letters are still there,
  // followed by underscores up to eight cells. Index 5 is the read made for the alert.
  EXPECT_EQ(console_->seen[4].inner[6], " File to open: (ESC to Cancel)elms____");
  EXPECT_EQ(console_->seen[6].inner[6], " File to open: (ESC to Cancel)________")
      << console_->seen[6].dump;
}

TEST_F(FilePromptTest, EmptyDirectoryPutsThePromptOnInnerRowSix) {
  PStr<80> full_name;
  EXPECT_FALSE(Ask(false, "{Esc}", full_name, "New file to create:"));
  const RecordingConsole::Snapshot& shot = console_->seen.front();
  EXPECT_EQ(shot.inner[1], "");
  EXPECT_EQ(shot.inner[2], "  Current files in the directory:") << shot.dump;
  // The list begins on row 4 and one blank row separates it from the prompt. An empty list leaves
  // the prompt on row 6, the same place as a list of one row.
  for (int r = 3; r <= 5; ++r) EXPECT_EQ(shot.inner[r], "") << shot.dump;
  EXPECT_EQ(shot.inner[6], " New file to create: (ESC to Cancel)________") << shot.dump;
  EXPECT_EQ(shot.dump.find("Open File"), std::string::npos);
  // The capital F matters: the prompt text says "New file", so only the window's title can match
  // here.
  EXPECT_NE(shot.dump.find("New File"), std::string::npos) << shot.dump;
  EXPECT_EQ(full_name.view(), "");
}

TEST_F(FilePromptTest, LongPromptIsCutToFortyCharacters) {
  PStr<80> full_name;
  EXPECT_FALSE(Ask(false, "{Esc}", full_name, "New file to merge the old one into:"));
  // The prompt is 35 characters, so adding the cancel hint and cutting at 40 leaves just " (ESC"
  // of the hint. With the leading blank and eight field cells the row takes 49 of the 50 columns.
  EXPECT_EQ(console_->seen.front().inner[6], " New file to merge the old one into: (ESC________");
}

TEST_F(FilePromptTest, MissingDataDirectoryListsNothingAndAcceptsOnlyACancel) {
  Derived().DataPath = "NOWHERE\\";
  // This file lies in the working directory, so the name would be found if a missing data
  // directory fell back to it.
  Touch("OAKS.DAT");
  PStr<80> full_name;
  EXPECT_FALSE(Ask(true, "oaks{Enter}{Space}{Esc}", full_name));
  EXPECT_EQ(console_->AlertsSeen(kAlertFileSetMissing), 1);
  EXPECT_EQ(console_->seen.front().inner[4], "");
}

// The names of the list rows: each in a cell of 9 columns, right-aligned.
std::vector<std::string> ListedNames(const RecordingConsole::Snapshot& shot, int rows,
                                     int* names_in_last) {
  std::vector<std::string> names;
  // At least one blank must come before the name, so an eight-letter name fills its cell of 9
  // exactly and "A" has eight blanks before it.
  const std::regex cell(" +([^ ]{1,8})");
  for (int r = 4; r < 4 + rows; ++r) {
    const std::string& row = shot.inner[r];
    int in_row = 0;
    // Cutting trailing blanks from the snapshot does no harm, because a right-aligned name ends on
    // the last column of its cell: two names give a row of exactly 18 bytes.
    for (size_t at = 0; at < row.size(); at += 9) {
      std::smatch m;
      // Held in a variable because the match results point into the string.
      std::string text = row.substr(at, 9);
      EXPECT_TRUE(text.size() == 9 && std::regex_match(text, m, cell))
          << "not a name right-aligned in 9 columns: [" << text << "]" << shot.dump;
      // When the cell has the wrong size or does not match, m is empty and no name is added; the
      // check above has already recorded the failure.
      if (m.size() > 1) names.push_back(m[1]);
      ++in_row;
    }
    // Overwritten on each pass, so the count of the last row is what remains.
    if (names_in_last != nullptr) *names_in_last = in_row;
  }
  return names;
}

TEST_F(FilePromptTest, SevenFilesFillOneRowOfFiveAndOneOfTwo) {
  const std::set<std::string> files = {"A", "BB", "CCC", "DDDD", "EEEEE", "Ffffffff", "G1"};
  for (const std::string& f : files) Touch("DATA/" + f + ".DAT");
  Touch("DATA/OTHER.TXT");
  Touch("DATA/LONGERNAME.DAT");  // not an 8.3 name: not seen
  PStr<80> full_name;
  EXPECT_FALSE(Ask(true, "{Esc}", full_name));
  const RecordingConsole::Snapshot& shot = console_->seen.front();
  int in_last = 0;
  std::vector<std::string> names = ListedNames(shot, 2, &in_last);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), files) << shot.dump;
  // Comparing sets would hide a name listed twice, so the number of names is checked as well.
  EXPECT_EQ(names.size(), files.size()) << shot.dump;
  // Five cells of 9 columns.
  EXPECT_EQ(shot.inner[4].size(), 45u);
  EXPECT_EQ(in_last, 2) << shot.dump;
  // Two list rows take rows 4 and 5, row 6 stays blank, and the prompt moves down to row 7.
  EXPECT_EQ(shot.inner[6], "") << shot.dump;
  EXPECT_EQ(shot.inner[7], " File to open: (ESC to Cancel)________") << shot.dump;
  EXPECT_NE(shot.dump.find("Open File"), std::string::npos) << shot.dump;
}

// Whatever order the directory keeps, the list is in the order of the names,
// letters of either case together, and digits as characters.
TEST_F(FilePromptTest, TheListIsInTheOrderOfTheNames) {
  // OAK and oak are two separate files here, so the test needs a disk that tells case apart. SET10
  // comes before SET2 because the character 1 sorts before 2.
  for (const char* name : {"pine", "Ash", "SET2", "OAK", "elm", "Birch", "SET10", "oak"})
    Touch("DATA/" + std::string(name) + ".DAT");
  const std::vector<std::string> sorted = {"Ash", "Birch", "elm",   "OAK",
                                           "oak", "pine",  "SET10", "SET2"};
  FileNameList list;
  ListDataFiles("*.DAT", list);
  std::vector<std::string> names;
  for (int i = 0; i < list.Count; ++i) names.push_back(list.Names[i].str());
  EXPECT_EQ(names, sorted);
  PStr<80> full_name;
  EXPECT_FALSE(Ask(true, "{Esc}", full_name));
  EXPECT_EQ(ListedNames(console_->seen.front(), 2, nullptr), sorted) << console_->seen.front().dump;
}

TEST_F(FilePromptTest, FiftyFiveFilesListFiftyInTenRows) {
  // Compared as text, SET0 to SET54 end with SET53, SET54, SET6, SET7, SET8, SET9. Cutting the
  // list at fifty drops the last five, which leaves SET53 at index 49.
  for (int i = 0; i < 55; ++i) Touch("DATA/SET" + std::to_string(i) + ".DAT");
  FileNameList list;
  ListDataFiles("*.DAT", list);
  ASSERT_EQ(list.Count, 50);
  std::set<std::string> distinct;
  for (int i = 0; i < list.Count; ++i) distinct.insert(list.Names[i].str());
  EXPECT_EQ(distinct.size(), 50u);
  // The first fifty in the order of the names: SET53 is the last of them.
  EXPECT_EQ(list.Names[49].view(), "SET53");

  // A name past the fifty listed is still accepted when it exists.
  std::string unlisted;
  // Takes the first name that is not in the list, which is SET6.
  for (int i = 0; i < 55 && unlisted.empty(); ++i) {
    std::string name = "SET" + std::to_string(i);
    if (!distinct.contains(name)) unlisted = name;
  }
  PStr<80> full_name;
  ASSERT_TRUE(Ask(true, unlisted + "{Enter}", full_name));
  EXPECT_EQ(full_name.view(), "DATA\\" + unlisted);
  const RecordingConsole::Snapshot& shot = console_->seen.front();
  int in_last = 0;
  std::vector<std::string> names = ListedNames(shot, 10, &in_last);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), distinct) << shot.dump;
  EXPECT_EQ(in_last, 5);
  // Ten list rows fill rows 4 to 13; row 14 is the blank one and the prompt stands on row 15.
  EXPECT_EQ(shot.inner[14], "") << shot.dump;
  EXPECT_EQ(shot.inner[15].substr(0, 14), " File to open:") << shot.dump;
}

TEST_F(FilePromptTest, ExistenceTestSeesEveryKindOfEntryAndKeepsTheName) {
  Touch("DATA/OAKS.DAT");
  // A directory whose name fits the pattern counts as taken, and the listing below shows it as
  // SUB, just like a file.
  std::filesystem::create_directory(dir_ / "DATA" / "SUB.DAT");
  EXPECT_TRUE(FileExistsInDataDir("OAKS.DAT"));
  EXPECT_TRUE(FileExistsInDataDir("oaks.dat"));
  EXPECT_TRUE(FileExistsInDataDir("SUB.DAT"));
  EXPECT_FALSE(FileExistsInDataDir("ELMS.DAT"));
  EXPECT_FALSE(FileExistsInDataDir(""));
  FileNameList list;
  ListDataFiles("*.DAT", list);
  std::set<std::string> names;
  for (int i = 0; i < list.Count; ++i) names.insert(list.Names[i].str());
  EXPECT_EQ(names, (std::set<std::string>{"OAKS", "SUB"}));
}

}  // namespace
}  // namespace kv
