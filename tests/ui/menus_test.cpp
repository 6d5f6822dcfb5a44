/*
 * Draws the menu bar and the pull-down menus on the in-memory screen and checks characters and
 * colours cell by cell. SetUp gives the bar and the menus distinct colours and fills the shared,
 * 1-based MenuBar with five headings, of which the third is disabled. The tests then change single
 * entries, draw, and compare each cell with an attribute built by Attr. The bar, the parameters
 * and the window stack are global, so TearDown resets them.
 */
#include "ui/menus.hpp"

#include <gtest/gtest.h>

#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

// The background goes in the high four bits and the foreground in the low four: foreground 14 on
// background 3 gives 3 * 16 + 14 = 62.
uint8_t Attr(int fore, int back) { return static_cast<uint8_t>(back * 16 + fore); }

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().console = &console_;
    TheScreen().Reset();
    InitWindows();
    ResetParams();
    // Colours told apart from one another.
    Params().MenuBarBkgColor = 3;
    Params().MenuBarActColor = 14;
    Params().MenuBarDimColor = 8;
    Params().MenuBkgColor = 1;
    Params().MenuActColor = 15;
    Params().MenuDimColor = 7;
    ResetMenuBar();
    // The empty first entry makes the index agree with the menu numbers, which start at 1.
    const char* titles[] = {"", "F1-One", "F2-Two", "F3-Three", "F4-Four", "F5-Five"};
    int x = 1;
    for (int m = 1; m <= kMenuCount; ++m) {
      MenuBar[m].Title = std::string_view(titles[m]);
      MenuBar[m].X = static_cast<int8_t>(x);
      MenuBar[m].Enabled = m != 3;
      // Each heading starts two blanks after the one before it ends, which gives columns 1, 9, 17,
      // 27 and 36.
      x += MenuBar[m].Title.size() + 2;
    }
  }
  void TearDown() override {
    InitWindows();
    ResetMenuBar();
    ResetParams();
    Services().console = nullptr;
  }
  ScriptConsole console_;
};

TEST_F(MenusTest, BarDimsDisabledHeadingsInModeOneAndEveryHeadingInModeZero) {
  const SystemParams& p = Params();
  for (int mode : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    Screen& screen = TheScreen();
    screen.Reset();
    DrawMenuBar(mode);
    EXPECT_EQ(screen.RowText(1), "F1-One  F2-Two  F3-Three  F4-Four  F5-Five");
    for (int m = 1; m <= kMenuCount; ++m) {
      // Mode 0 dims each heading; in mode 1 only the disabled one, number 3, is dim.
      bool dim = mode == 0 || !MenuBar[m].Enabled;
      uint8_t expected = Attr(dim ? p.MenuBarDimColor : p.MenuBarActColor, p.MenuBarBkgColor);
      for (int i = 0; i < MenuBar[m].Title.size(); ++i)
        EXPECT_EQ(screen.AttrAt(MenuBar[m].X + i, 1), expected) << "menu " << m;
    }
    // The rest of the row is cleared in the bar's colours, nothing below it.
    EXPECT_EQ(screen.AttrAt(80, 1), Attr(p.MenuBarActColor, p.MenuBarBkgColor));
    EXPECT_EQ(screen.AttrAt(1, 2), 0x07);
    // The bar's colours also stay behind as the screen's current attribute.
    EXPECT_EQ(screen.Attribute(), Attr(p.MenuBarActColor, p.MenuBarBkgColor));
  }
}

TEST_F(MenusTest, PullDownHangsUnderItsHeadingWithDimmedItems) {
  const SystemParams& p = Params();
  MenuSpec& menu = MenuBar[2];
  // The frame's left edge follows X. With a width of 20 the right edge is column 10 + 20 + 1 = 31,
  // and with six items the bottom is row 2 + 6 + 1 = 9.
  menu.X = 10;
  menu.Width = 20;
  menu.Count = 6;
  for (int i = 1; i <= 6; ++i) {
    menu.Items[i].Text = "F" + std::to_string(i) + "-Item";
    menu.Items[i].Enabled = i % 2 == 1;
  }
  Screen& screen = TheScreen();
  DrawPullDown(menu);
  EXPECT_EQ(WindowDepth(), 1);
  // Frame from column 10, row 2 to column 31, row 9.
  EXPECT_EQ(screen.CharAt(10, 2), 213) << screen.Dump();
  EXPECT_EQ(screen.CharAt(31, 2), 184) << screen.Dump();
  EXPECT_EQ(screen.CharAt(10, 9), 212) << screen.Dump();
  EXPECT_EQ(screen.CharAt(31, 9), 190) << screen.Dump();
  EXPECT_EQ(screen.RowBytes(2, 11, 30), std::string(20, char(205))) << "no title";
  // The cell just right of the frame stays blank.
  EXPECT_EQ(screen.CharAt(32, 5), ' ');
  for (int i = 1; i <= 6; ++i) {
    // Item i stands on screen row i + 2, since the bar takes row 1 and the frame's top edge row 2.
    EXPECT_EQ(screen.RowBytes(i + 2, 11, 18), "F" + std::to_string(i) + "-Item ");
    uint8_t expected = Attr(i % 2 == 1 ? p.MenuActColor : p.MenuDimColor, p.MenuBkgColor);
    EXPECT_EQ(screen.AttrAt(11, i + 2), expected) << "item " << i;
    // Dimming covers the item's text only; past the text a disabled row keeps the normal menu
    // colours.
    EXPECT_EQ(screen.AttrAt(25, i + 2), Attr(p.MenuActColor, p.MenuBkgColor));
  }
  // The open menu's heading stands out; the others are dimmed.
  for (int m = 1; m <= kMenuCount; ++m) {
    uint8_t expected = Attr(m == 2 ? p.MenuBarActColor : p.MenuBarDimColor, p.MenuBarBkgColor);
    EXPECT_EQ(screen.AttrAt(MenuBar[m].X, 1), expected) << "menu " << m;
  }
  CloseWindow();
}

// Heading 3 is disabled in SetUp, and having its menu open does not light it up.
TEST_F(MenusTest, PullDownOfADisabledMenuKeepsItsHeadingDimmed) {
  MenuSpec& menu = MenuBar[3];
  menu.Width = 8;
  menu.Count = 1;
  menu.Items[1] = {"F1-Close", true};
  DrawPullDown(menu);
  EXPECT_EQ(TheScreen().AttrAt(menu.X, 1),
            Attr(Params().MenuBarDimColor, Params().MenuBarBkgColor));
  CloseWindow();
}

}  // namespace
}  // namespace kv
