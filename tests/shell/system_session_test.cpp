// Whole sessions around the defaults file: a fresh start, Utility, System
// writing the file, an edited file taking effect at the next start, and a bad
// file reported before the introduction.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edition.hpp"
#include "platform/halt.hpp"
#include "shell/defaults_file.hpp"
#include "support/session.hpp"
#include "ui/system_params.hpp"

namespace kv {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const SessionResult& r, int row, int first, std::string_view want) {
  std::string out;
  for (int col = first; col < first + static_cast<int>(want.size()); ++col)
    out.push_back(static_cast<char>(r.CharAt(col, row)));
  return out;
}

#define EXPECT_SHOWS(r, row, col, text) EXPECT_EQ(Bytes(r, row, col, text), text) << (r)

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The standard file with some lines replaced: each edit is a whole line whose
// label picks the line it replaces.
std::vector<std::string> EditedLines(const std::vector<std::string>& edits) {
  std::vector<std::string> lines = FormatDefaultsLines(SystemParams{});
  for (const std::string& edit : edits) {
    const std::string label = edit.substr(0, edit.find(':') + 1);
    for (std::string& line : lines)
      if (line.compare(0, label.size(), label) == 0) line = edit;
  }
  return lines;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

uint8_t Back(uint8_t attribute) { return static_cast<uint8_t>((attribute >> 4) & 7); }

// The System Parameters window: frame at screen column 3, row 2; its interior
// starts at column 4, row 3.
constexpr int kWinRow0 = 2;
constexpr int kWinCol0 = 3;

TEST(SystemSession, AFreshStartShowsTheStandardValuesAndWritesTheFile) {
  Session session;
  const fs::path file = session.Dir() / DefaultsFileName();
  const SessionResult r = session.RunUntilIdle("{Enter}{F5}{F2}");
  EXPECT_EQ(r.CharAt(kWinCol0, kWinRow0), 213) << r;
  EXPECT_SHOWS(r, kWinRow0 + 1, kWinCol0 + 2, "       Display Type:   3");
  EXPECT_SHOWS(r, kWinRow0 + 3, kWinCol0 + 2, "       Direct Video:   On");
  EXPECT_SHOWS(r, kWinRow0 + 21, kWinCol0 + 1, "                   Press any key to continue");
  EXPECT_EQ(r.bells, 0) << r;

  ASSERT_TRUE(fs::is_regular_file(file));
  const std::string written = ReadAll(file);
  EXPECT_EQ(written, Joined(FormatDefaultsLines(SystemParams{})));
  EXPECT_EQ(written.rfind("Display Type:3\r\nSnow Control:Off\r\n", 0), 0u) << written;

  // The key that ends the screen is the main loop's: F2 opens File at once.
  const SessionResult next = session.RunUntilIdle("{Enter}{F5}{F2}{F2}");
  EXPECT_EQ(next.CharAt(10, 2), 213) << next;
  EXPECT_SHOWS(next, 3, 11, "F1-Close Menu");
  EXPECT_EQ(next.CharAt(kWinCol0, kWinRow0 + 20), ' ') << "the System window is closed" << next;

  // A second start reads the file back without a word; the command leaves
  // it as it is.
  const SessionResult quit = session.Run("{Enter}{F5}{F2}{Enter}{F2}{F7}");
  EXPECT_EQ(quit.status, kExitOk) << quit;
  EXPECT_EQ(quit.bells, 0) << quit;
  EXPECT_EQ(Params(), SystemParams{});
  EXPECT_EQ(ReadAll(file), written);
}

TEST(SystemSession, AnEditedFileTakesEffectAndIsNeverOverwritten) {
  Session session;
  const fs::path file = session.Dir() / DefaultsFileName();
  fs::create_directory(session.Dir() / "PLANTS");
  std::vector<std::string> lines = EditedLines({
      "Display Type:7",
      "Data Drive:3",
      "Data Path:PLANTS",
      "Bold On Code 3:$1B",
      "Desktop Color:4",
      "Main Bkg Color:6",
      "Main Frg Color:14",
      "Menu Bar Bkg Color:3",
  });
  lines.push_back("a note of the user's after the last line");
  const std::string edited = Joined(lines);
  WriteAll(file, edited);

  const SessionResult start = session.RunUntilIdle("{Enter}");
  EXPECT_EQ(start.bells, 0) << start;
  EXPECT_EQ(session.console().DisplayType(), 7);
  EXPECT_EQ(Back(start.AttrAt(80, 1)), 3) << "menu bar" << start;
  EXPECT_EQ(Back(start.AttrAt(40, 12)), 4) << "desktop" << start;
  EXPECT_EQ(DataPathPrefix().view(), "C:PLANTS\\");
  EXPECT_EQ(Derived().BoldOn.view(),
            "\x1B"
            "E\x1B");

  const SessionResult shown = session.RunUntilIdle("{Enter}{F5}{F2}");
  EXPECT_SHOWS(shown, kWinRow0 + 1, kWinCol0 + 2, "       Display Type:   7");
  EXPECT_SHOWS(shown, kWinRow0 + 4, kWinCol0 + 2, "         Data Drive:   3");
  EXPECT_SHOWS(shown, kWinRow0 + 5, kWinCol0 + 2, "          Data Path:   PLANTS\\");
  EXPECT_SHOWS(shown, kWinRow0 + 14, kWinCol0 + 2, "     Bold On Code 3:   27");
  EXPECT_EQ(shown.AttrAt(kWinCol0 + 2, kWinRow0 + 1), 0x6E) << shown;
  EXPECT_EQ(ReadAll(file), edited) << "an existing file is left as it is";
}

// A symbolic link of the defaults file's name, to a file elsewhere or to
// none: System writes nothing through it.
TEST(SystemSession, TheDefaultsFileIsNeverWrittenThroughALink) {
  Session session;
  fs::create_directory(session.Dir() / "ELSEWHERE");
  WriteAll(session.Dir() / "ELSEWHERE" / "kept", "someone else's file");
  for (const char* target : {"kept", "none"}) {
    SCOPED_TRACE(target);
    const fs::path link = session.Dir() / DefaultsFileName();
    fs::create_symlink(session.Dir() / "ELSEWHERE" / target, link);
    const SessionResult r = session.Run("{Enter}{F5}{F2}{Enter}{F2}{F7}");
    EXPECT_EQ(r.status, kExitOk) << r;
    EXPECT_EQ(ReadAll(session.Dir() / "ELSEWHERE" / "kept"), "someone else's file");
    EXPECT_FALSE(fs::exists(session.Dir() / "ELSEWHERE" / "none"));
    EXPECT_TRUE(fs::is_symlink(link));
    fs::remove(link);
  }
}

TEST(SystemSession, TheDataPathFromTheFileHoldsTheFileSets) {
  Session session;
  fs::create_directory(session.Dir() / "PLANTS");
  WriteAll(session.Dir() / DefaultsFileName(), Joined(EditedLines({"Data Path:PLANTS\\"})));
  // File, New OAKS; with the file set open, Utility, System cannot be chosen.
  const SessionResult r = session.Run("{Enter}{F2}{F2}oaks{Enter}{F5}{F2}{F1}{F2}{F7}");
  EXPECT_EQ(r.status, kExitOk) << r;
  EXPECT_EQ(r.bells, 0) << r;
  EXPECT_TRUE(
      fs::is_regular_file(session.Dir() / "PLANTS" / ("OAKS" + std::string(edition::DataExt))));
  EXPECT_FALSE(fs::exists(session.Dir() / ("OAKS" + std::string(edition::DataExt))));
  EXPECT_FALSE(fs::exists(session.Dir() / "PLANTS" / DefaultsFileName()));
}

TEST(SystemSession, ABadFileIsReportedOnThePlainScreenBeforeTheIntroduction) {
  Session session;
  const fs::path file = session.Dir() / DefaultsFileName();
  std::vector<std::string> lines = EditedLines({"Desktop Color:4"});
  lines.pop_back();  // one line short
  WriteAll(file, Joined(lines));

  const SessionResult waiting = session.RunUntilIdle("");
  EXPECT_EQ(waiting.Row(1), "Error in reading default file.  Using standard defaults") << waiting;
  EXPECT_EQ(waiting.bells, 1) << waiting;
  EXPECT_NE(waiting.CharAt(3, 2), 213) << "no window before the line is answered" << waiting;

  // A terminal lost during the wait ends the program, not an endless read.
  session.HangUpWhenDry(true);
  const SessionResult lost = session.Run("ab");
  EXPECT_EQ(lost.status, kExitHangup) << lost;
  session.HangUpWhenDry(false);

  // Whatever is typed up to Enter is dropped; the next key dismisses the
  // introduction and opens its menu.
  const SessionResult answered = session.RunUntilIdle("no{F2}{Esc}{Enter}{F2}");
  EXPECT_EQ(answered.CharAt(10, 2), 213) << answered;
  EXPECT_EQ(answered.Row(1).rfind("F1-Help", 0), 0u) << answered;
  EXPECT_EQ(Back(answered.AttrAt(40, 20)), 1) << "the standard desktop" << answered;
  EXPECT_EQ(Params(), SystemParams{});

  // The System command leaves the bad file alone, and a directory of the
  // file's name too.
  session.RunUntilIdle("{Enter}{Enter}{F5}{F2}");
  EXPECT_EQ(ReadAll(file), Joined(lines));
  fs::remove(file);
  fs::create_directory(file);
  const SessionResult dir = session.Run("{Enter}{Enter}{F5}{F2}{Enter}{F2}{F7}");
  EXPECT_EQ(dir.status, kExitOk) << dir;
  EXPECT_EQ(dir.bells, 1) << dir;
  EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace
}  // namespace kv
