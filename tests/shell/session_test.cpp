// Whole sessions of the program's spine: start-up, the menus, Quit.
#include "support/session.hpp"

#include <gtest/gtest.h>

#include "edition.hpp"
#include "platform/halt.hpp"
#include "ui/system_params.hpp"

namespace kv {
namespace {

// The background goes into the high four bits and the foreground into the low four, so Attr(15, 0)
// is 0x0F. A foreground above 15 would spill into the background.
uint8_t Attr(int fore, int back) { return static_cast<uint8_t>(back * 16 + fore); }

struct BarHeading {
  std::string_view title;
  int column;
  bool enabled;  // with no file set open
};
// Headings stand two blanks apart: F2-File takes columns 10 to 16 and F3-Record starts at 19. The
// columns must agree with PullDownCase::x, because the pull-down test finds the open menu's
// heading by its column.
constexpr BarHeading kBar[] = {
    {"F1-Help", 1, true},     {"F2-File", 10, true},    {"F3-Record", 19, false},
    {"F4-Search", 30, false}, {"F5-Utility", 41, true},
};

// Both ends are included and count from 1. The row comes first here, while CharAt takes the column
// first.
std::string Bytes(const SessionResult& r, int row, int first, int last) {
  std::string out;
  for (int col = first; col <= last; ++col) out.push_back(static_cast<char>(r.CharAt(col, row)));
  return out;
}

TEST(StartUpSession, BarAboveTheIntroductionWithDisabledMenusDimmed) {
  const SessionResult r = RunUntilIdle("");
  const SystemParams p;  // the standard colours
  for (const BarHeading& h : kBar) {
    EXPECT_EQ(Bytes(r, 1, h.column, h.column + int(h.title.size()) - 1), h.title) << r;
    const uint8_t expected =
        Attr(h.enabled ? p.MenuBarActColor : p.MenuBarDimColor, p.MenuBarBkgColor);
    for (int i = 0; i < int(h.title.size()); ++i)
      EXPECT_EQ(r.AttrAt(h.column + i, 1), expected) << h.title << r;
  }
  EXPECT_EQ(r.AttrAt(80, 1), Attr(p.MenuBarActColor, p.MenuBarBkgColor)) << r;
  // The Introduction window, columns 3 to 78 and rows 2 to 24, with the
  // version after " Version number: " on its line 21 (screen row 23).
  EXPECT_EQ(r.CharAt(3, 2), 213) << r;
  EXPECT_EQ(r.CharAt(78, 24), 190) << r;
  // The window's text starts at column 4 and the label is 17 characters long, which puts the
  // version at column 21. The range fits a version of three characters.
  EXPECT_EQ(Bytes(r, 23, 21, 23), edition::Version) << r;
}

// The width leaves out the two frame columns. Item numbers in dimmed count from 1, and count must
// equal the size of items, since the loop indexes items by it.
struct PullDownCase {
  int menu;
  int x;
  int width;
  int count;
  std::vector<std::string> items;
  std::vector<int> dimmed;  // with no file set open
};

TEST(StartUpSession, EachPullDownHangsUnderItsHeadingWithDimmedItems) {
  const std::string about = "F6-About " + std::string(edition::ShortName);
  const PullDownCase cases[] = {
      {1,
       1,
       17,
       9,
       {"F1-Close Menu", "F2-File", "F3-Record", "F4-Search", "F5-Utility", about, "F7-About NDV",
        "F8-About ZBX/QVR", "F9-Disclaimer"},
       {}},
      {2,
       10,
       14,
       7,
       {"F1-Close Menu", "F2-New", "F3-Open", "F4-Close", "F5-Print", "F6-Info", "F7-Quit"},
       {4, 5, 6}},
      {3, 19, 14, 4, {"F1-Close Menu", "F2-Add", "F3-Modify", "F4-Delete"}, {2, 3, 4}},
      {4,
       30,
       19,
       5,
       {"F1-Close Menu", "F2-Scientific Name", "F3-Common Name", "F4-Criteria", "F5-Notes"},
       {2, 3, 4, 5}},
      {5,
       41,
       14,
       6,
       {"F1-Close Menu", "F2-System", "F3-Merge", "F4-Import", "F5-Export", "F6-Rebuild"},
       {}},
  };
  const SystemParams p;
  for (const PullDownCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.menu);
    // The key that dismisses the introduction opens the menu.
    const SessionResult r = RunUntilIdle("{F" + std::to_string(c.menu) + "}");
    // The frame adds one cell on each side. For the File menu, x 10 and width 14 give x2 25; its 7
    // items fill rows 3 to 9, so the bottom frame is on row 10.
    const int x2 = c.x + c.width + 1;
    const int y2 = c.count + 3;
    EXPECT_EQ(r.CharAt(c.x, 2), 213) << r;
    EXPECT_EQ(r.CharAt(x2, 2), 184) << r;
    EXPECT_EQ(r.CharAt(c.x, y2), 212) << r;
    EXPECT_EQ(r.CharAt(x2, y2), 190) << r;
    EXPECT_EQ(r.CharAt(x2 + 1, 3), ' ') << r;
    for (int i = 1; i <= c.count; ++i) {
      const std::string& text = c.items[i - 1];
      EXPECT_EQ(Bytes(r, i + 2, c.x + 1, c.x + int(text.size())), text) << r;
      const bool dim = std::find(c.dimmed.begin(), c.dimmed.end(), i) != c.dimmed.end();
      EXPECT_EQ(r.AttrAt(c.x + 1, i + 2),
                Attr(dim ? p.MenuDimColor : p.MenuActColor, p.MenuBkgColor))
          << "item " << i << r;
    }
    // The open menu's heading in the active colour if its menu is enabled;
    // every other heading dimmed.
    for (const BarHeading& h : kBar) {
      // The Record and Search menus open although they are disabled, and then no heading has the
      // active colour.
      const bool active = h.column == c.x && h.enabled;
      EXPECT_EQ(r.AttrAt(h.column, 1),
                Attr(active ? p.MenuBarActColor : p.MenuBarDimColor, p.MenuBarBkgColor))
          << h.title << r;
    }
  }
}

TEST(StartUpSession, DisabledItemsAndEscDoNotCloseAPullDown) {
  // The Record menu is disabled with no file set open: only F1 answers.
  const SessionResult refused = RunUntilIdle("{Enter}{F3}{F2}{F3}{F4}{Esc}{Enter}x{F9}");
  EXPECT_EQ(refused.CharAt(19, 2), 213) << "the pull-down is still open" << refused;
  EXPECT_EQ(refused.CharAt(19, 7), 212) << refused;
  EXPECT_EQ(refused.bells, 0) << refused;

  // F2 and Esc are refused first, so a blank corner here is the work of F1.
  const SessionResult closed = RunUntilIdle("{Enter}{F3}{F2}{Esc}{F1}");
  EXPECT_EQ(closed.CharAt(19, 2), ' ') << "F1 closes it" << closed;
  EXPECT_EQ(closed.Row(1).find("F1-Help"), 0u) << closed;
}

// Both runs dismiss the introduction with Enter; the further keys must leave the same screen and
// page behind.
TEST(StartUpSession, KeysOtherThanF1ToF5DoNothingInTheMainMenu) {
  const SessionResult plain = RunUntilIdle("{Enter}");
  const SessionResult pressed = RunUntilIdle("{Enter}{F6}{F10}a{Esc}{Up}{Enter}");
  EXPECT_EQ(pressed.screen, plain.screen) << pressed;
  EXPECT_TRUE(pressed.page == plain.page) << pressed;
}

TEST(StartUpSession, ACommandsAlertClosesOnAnyKeyWithoutATrace) {
  // Rebuild of a set that does not exist: the prompt answers with alert 26.
  const SessionResult alert = RunUntilIdle("{F5}{F6}NONE{Enter}");
  EXPECT_EQ(Bytes(alert, 7, 25, 41), " Alert Number: 26") << alert;
  EXPECT_EQ(alert.bells, 1) << alert;
  // Any key closes the alert and Esc the prompt; the pull-down was closed
  // before the command.
  const SessionResult after = RunUntilIdle("{F5}{F6}NONE{Enter}x{Esc}");
  // Column 24, row 6 is one cell up and left of the alert's text; column 41, row 2 is the corner
  // of the Utility pull-down.
  EXPECT_EQ(after.CharAt(24, 6), ' ') << after;
  EXPECT_EQ(after.CharAt(41, 2), ' ') << after;
}

TEST(StartUpSession, QuitEndsWithStatusZeroOnAClearedWhiteOnBlackScreen) {
  const SessionResult r = RunSession("{F2}{F7}");
  EXPECT_EQ(r.status, kExitOk) << r;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenColumns; ++col) {
      // Returning at the first wrong cell keeps a bad screen from printing its dump once per cell.
      ASSERT_EQ(r.CharAt(col, row), ' ') << r;
      ASSERT_EQ(r.AttrAt(col, row), 0x0F) << "column " << col << ", row " << row << r;
    }
  EXPECT_EQ(r.bells, 0);
}

TEST(StartUpSession, QuitAfterOtherMenusAndAnAlert) {
  // The x dismisses the introduction, F1 opens Help and F1 closes it. F5 and F6 start Rebuild,
  // NONE raises the alert with its one bell, Enter closes the alert, Esc the prompt, and F2 with
  // F7 quits.
  const SessionResult r = RunSession("x{F1}{F1}{F5}{F6}NONE{Enter}{Enter}{Esc}{F2}{F7}");
  EXPECT_EQ(r.status, kExitOk) << r;
  EXPECT_EQ(r.bells, 1) << r;
}

TEST(StartUpSession, HangUpDuringAKeyWaitEndsWithItsStatusAfterTheShutdown) {
  Session session;
  // Set before Run: once F2 has opened the File menu the script is dry, and the next wait for a
  // key meets the hang-up.
  session.HangUpWhenDry(true);
  const SessionResult r = session.Run("{F2}");
  EXPECT_EQ(r.status, kExitHangup) << r;
  EXPECT_EQ(r.AttrAt(40, 12), 0x0F) << r;
  EXPECT_EQ(r.Row(1), "") << r;
}

}  // namespace
}  // namespace kv
