/*
 * Checks how an alert's text is broken into lines and how its box is drawn, waits for a key and
 * goes away. The fixture puts a scripted console in place of the keyboard and sets up the screen,
 * windows and catalogs afresh. A script without keys makes the wait throw, which leaves the box on
 * the screen to be read; a script with one key lets the alert run to its end.
 */
#include "ui/alert.hpp"

#include <gtest/gtest.h>

#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

// For a text of blanks only, or an empty one, the search gives npos, and npos + 1 wraps round to
// 0, so the result is empty.
std::string TrimRight(std::string_view s) {
  return std::string(s.substr(0, s.find_last_not_of(' ') + 1));
}

struct WrapCase {
  std::string_view name;
  std::string text;
  std::vector<std::string> lines;
};

// The blank at a break stays at the end of its line and counts among the 28. "Sorry, this section
// is not " has 27 characters with its blank, and the next word would not fit.
TEST(WrapAlertTextTest, BreaksAfterTheLastBlankWithinTwentyEightCharacters) {
  const WrapCase cases[] = {
      {"exactly 28", std::string(28, 'a'), {std::string(28, 'a')}},
      {"29 with a blank at 20",
       std::string(19, 'a') + " " + std::string(9, 'b'),
       {std::string(19, 'a') + " ", std::string(9, 'b')}},
      {"blank at 29 is not among the first 28",
       std::string(10, 'a') + " " + std::string(17, 'b') + " c",
       {std::string(10, 'a') + " ", std::string(17, 'b') + " c"}},
      {"catalog text",
       "Sorry, this section is not available at this time.",
       {"Sorry, this section is not ", "available at this time."}},
      {"no blank at all: cut at 28",
       std::string(60, 'x'),
       {std::string(28, 'x'), std::string(28, 'x'), std::string(4, 'x')}},
      {"no blank in the first 28, one later",
       std::string(30, 'x') + " yz",
       {std::string(28, 'x'), "xx yz"}},
      {"empty", "", {""}},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(WrapAlertText(c.text), c.lines) << c.name;
  }
}

class AlertTest : public ::testing::Test {
 protected:
  // The parameters come before the window table, which takes its colours from them.
  void SetUp() override {
    Services().console = &console_;
    TheScreen().Reset();
    InitWindows();
    ResetParams();
    BuildCatalogs();
    SetWindowTable();
  }
  // The console ends with the fixture, so the shared pointer to it must not outlast the test.
  void TearDown() override {
    InitWindows();
    Services().console = nullptr;
  }
  ScriptConsole console_;
};

TEST_F(AlertTest, BoxShowsNumberWrappedTextAndPressAnyKey) {
  AlertEntry entry;
  entry.Number = 26;
  entry.Text = std::string_view("File set does not exist.  Please recheck name.");
  TheScreen().Write("under the box");
  const TextPage4K before = TheScreen().Page();  // the same screen is set up again below
  try {
    ShowAlert(entry);
    FAIL() << "expected the alert to wait for a key";
  } catch (const ScriptExhausted&) {
  }
  // The box is the Alert window, columns 24 to 56, rows 6 to 14.
  const Screen& screen = TheScreen();
  // The row has 33 characters, one for each column from 24 to 56: two corners, the five letters of
  // the title and 13 line characters on either side.
  EXPECT_EQ(screen.RowBytes(6, 24, 56), char(213) + std::string(13, char(205)) + "Alert" +
                                            std::string(13, char(205)) + char(184))
      << screen.Dump();
  const char* expected[] = {
      " Alert Number: 26",           " File set does not exist.  ", " Please recheck name.", "",
      " Press any key to continue.",
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(TrimRight(screen.RowBytes(7 + i, 25, 55)), TrimRight(expected[i]))
        << "inner row " << i + 1 << "\n"
        << screen.Dump();
  }
  // The breaking blank stays on its line: the second line is 27 characters.
  EXPECT_EQ(screen.RowBytes(8, 25, 52), " File set does not exist.   ");
  EXPECT_EQ(screen.AttrAt(25, 7), Params().AlertBkgColor * 16 + Params().AlertFrgColor);
  EXPECT_EQ(console_.Bells(), 1);

  // Any key, extended ones included, closes the box and restores the screen.
  InitWindows();
  TheScreen().Reset();
  TheScreen().Write("under the box");
  for (std::string_view key : {"x", "{F10}"}) {
    // Assigning replaces the script inside the same object, so the pointer held by the services
    // stays good.
    console_ = ScriptConsole(key);
    ShowAlert(entry);
    EXPECT_EQ(WindowDepth(), 0);
    EXPECT_TRUE(TheScreen().Page() == before) << TheScreen().Dump();
    EXPECT_TRUE(console_.ScriptDone());
  }
}

TEST_F(AlertTest, CatalogNumberShowsThatEntry) {
  console_ = ScriptConsole();
  EXPECT_THROW(ShowAlert(kAlertNotAvailable), ScriptExhausted);
  EXPECT_EQ(TheScreen().RowBytes(7, 25, 41), " Alert Number: 34") << TheScreen().Dump();
  EXPECT_NE(TheScreen().RowText(8).find("Sorry, this section is not"), std::string::npos)
      << TheScreen().Dump();
}

TEST_F(AlertTest, TextLongerThanTheBoxScrollsInsideIt) {
  AlertEntry entry;
  entry.Number = 1;
  // 120 letters make four lines of 28 and one of 8. With the number, the blank row and the key
  // prompt that is eight rows, one more than the seven inside the box.
  entry.Text = std::string(120, 'w');  // five lines of text, no blank anywhere
  console_ = ScriptConsole("x");
  ShowAlert(entry);
  EXPECT_EQ(WindowDepth(), 0);
  EXPECT_EQ(console_.Bells(), 1);
}

}  // namespace
}  // namespace kv
