/*
 * Tests the window stack through the shared screen: OpenWindow draws a frame and makes its
 * interior the active region, CloseWindow puts back what it covered, and opening or closing past
 * the limits ends in ProgramHalt. Screen, stack, halt report and console pointer are global, so
 * the fixture resets them before and after the tests use them.
 */
#include "ui/window.hpp"

#include <gtest/gtest.h>

#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"

namespace kv {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().console = &console_;
    TheScreen().Reset();
    InitWindows();
    ClearHaltReport();
  }
  void TearDown() override {
    InitWindows();
    ClearHaltReport();
    Services().console = nullptr;
  }
  // The fixed colours 15 on 4 give the attribute 4 * 16 + 15 = 79 that the frame test expects.
  static WindowBox Box(int x1, int y1, int x2, int y2, std::string_view title) {
    WindowBox box;
    box.X1 = static_cast<int16_t>(x1);
    box.Y1 = static_cast<int16_t>(y1);
    box.X2 = static_cast<int16_t>(x2);
    box.Y2 = static_cast<int16_t>(y2);
    box.Fore = 15;
    box.Back = 4;
    box.Title = title;
    return box;
  }
  ScriptConsole console_;
};

struct FrameCase {
  int x1, y1, x2, y2;
  std::string_view title;
  // A screen column, not an offset in the frame: between columns 24 and 56 "Alert" takes 38 to 42,
  // centred on 40.
  int title_column;  // 0: no title
};

TEST_F(WindowTest, FrameCornersEdgesTitleAndClearedInterior) {
  const FrameCase cases[] = {
      {24, 6, 56, 14, "Alert", 38}, {3, 2, 78, 24, "Introduction", 35}, {10, 6, 70, 16, "", 0},
      {1, 2, 21, 25, "Odd", 10},  // a frame on the bottom row of the screen
      {2, 2, 4, 4, "", 0},        // one interior cell
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.x1 << "," << c.y1 << " to " << c.x2 << ","
                                    << c.y2 << " \"" << c.title << "\"");
    Screen& screen = TheScreen();
    screen.Reset();
    // Filling the screen with x shows both faults: an interior cell that was not cleared and an
    // outside cell that was overwritten.
    for (int row = 1; row <= kScreenRows; ++row)
      for (int col = 1; col <= kScreenColumns; ++col) screen.PutCell(col, row, 'x', 0x07);
    OpenWindow(Box(c.x1, c.y1, c.x2, c.y2, c.title));
    const uint8_t attr = 4 * 16 + 15;
    // Corner, edge run, corner: columns 24 to 56 need 1 + 31 + 1 = 33 bytes. The title then
    // replaces edge bytes starting at offset 38 - 24 = 14, so the length stays the same.
    std::string top =
        std::string(1, char(213)) + std::string(c.x2 - c.x1 - 1, char(205)) + char(184);
    if (c.title_column > 0) top.replace(c.title_column - c.x1, c.title.size(), c.title);
    std::string bottom = char(212) + std::string(c.x2 - c.x1 - 1, char(205)) + char(190);
    EXPECT_EQ(screen.RowBytes(c.y1, c.x1, c.x2), top) << screen.Dump();
    EXPECT_EQ(screen.RowBytes(c.y2, c.x1, c.x2), bottom) << screen.Dump();
    for (int y = c.y1 + 1; y < c.y2; ++y) {
      EXPECT_EQ(screen.CharAt(c.x1, y), 179) << "row " << y << "\n" << screen.Dump();
      EXPECT_EQ(screen.CharAt(c.x2, y), 179) << "row " << y << "\n" << screen.Dump();
      EXPECT_EQ(screen.RowBytes(y, c.x1 + 1, c.x2 - 1), std::string(c.x2 - c.x1 - 1, ' '));
      EXPECT_EQ(screen.AttrAt(c.x1 + 1, y), attr);
    }
    EXPECT_EQ(screen.AttrAt(c.x1, c.y1), attr);
    // Nothing outside the frame is touched.
    if (c.x1 > 1) {
      EXPECT_EQ(screen.CharAt(c.x1 - 1, c.y1), 'x');
    }
    // A frame that ends on the last row has no row below it to check.
    if (c.y2 < kScreenRows) {
      EXPECT_EQ(screen.CharAt(c.x2, c.y2 + 1), 'x');
    }
    EXPECT_EQ(screen.CharAt(1, 1), 'x');
    // The region is the frame shrunk by one cell on each side; for 2,2 to 4,4 that leaves the
    // single cell 3,3.
    EXPECT_EQ(ActiveRegion(),
              (Region{int16_t(c.x1 + 1), int16_t(c.y1 + 1), int16_t(c.x2 - 1), int16_t(c.y2 - 1)}));
    // These are screen coordinates, unlike WhereX and WhereY, which count from the region's
    // corner.
    EXPECT_EQ(screen.CursorColumn(), c.x1 + 1);
    EXPECT_EQ(screen.CursorRow(), c.y1 + 1);
    EXPECT_EQ(screen.Attribute(), attr);
    CloseWindow();
  }
}

// Everything OpenWindow found, as CloseWindow must put it back.
struct Snapshot {
  TextPage4K page;
  Region region;
  int x, y;
  uint8_t attribute;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// Must be called before OpenWindow, because opening changes the page, region, cursor and attribute
// recorded here.
Snapshot Take() {
  const Screen& s = TheScreen();
  return {s.Page(), s.GetRegion(), s.WhereX(), s.WhereY(), s.Attribute()};
}

TEST_F(WindowTest, CloseRestoresPageRegionCursorAndAttributeAtEveryLevel) {
  Screen& screen = TheScreen();
  screen.Write("desktop text");
  screen.SetRegion(Region{5, 4, 60, 20});
  screen.SetAttribute(0x1E);
  // Relative to the region set above, so this is screen column 11, row 6.
  screen.GotoXY(7, 3);
  screen.Page()[4000] = 0xAB;  // the spare bytes after the cells travel too

  std::vector<Snapshot> before;
  for (int level = 1; level <= MaxWindowDepth; ++level) {
    before.push_back(Take());
    // Each window is shifted by 3 columns and 2 rows and overlaps the one before, so closing it
    // has to bring back part of another window, not just the desktop.
    OpenWindow(Box(level * 3, level * 2, level * 3 + 30, level * 2 + 8, "W"));
    EXPECT_EQ(WindowDepth(), level);
    // What a caller does inside: text, colours, moves.
    screen.Write("inside the window, long enough to wrap onto the next row");
    screen.SetTextColor(28);
    screen.SetTextBackground(2);
    screen.GotoXY(2, 2);
  }
  // Windows close newest first, so closing level n must bring back before[n - 1], the state taken
  // just before that level was opened.
  for (int level = MaxWindowDepth; level >= 1; --level) {
    CloseWindow();
    EXPECT_EQ(WindowDepth(), level - 1);
    EXPECT_TRUE(Take() == before[level - 1]) << "after closing level " << level << "\n"
                                             << screen.Dump();
  }
  EXPECT_EQ(screen.WhereX(), 7);
  EXPECT_EQ(screen.WhereY(), 3);
  EXPECT_EQ(screen.Attribute(), 0x1E);
}

struct FaultCase {
  int opens_before;  // windows opened first
  bool sixth_open;   // the fault: open a sixth window, else close one too many
  std::string_view message;
};

TEST_F(WindowTest, StackFaultsStopTheProgramWithTheirMessage) {
  const FaultCase cases[] = {
      {5, true, " Windows nested too deep"},
      {0, false, " No windows to remove"},
      {2, false, " No windows to remove"},  // after two opens and two closes
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.message);
    TheScreen().Reset();
    // The nested-too-deep case leaves its five windows open and a halt report behind, so both are
    // cleared for the next case.
    InitWindows();
    ClearHaltReport();
    // One key is enough to end the wait; it is still counted in KeysLeft afterwards because the
    // halt detects it without reading it.
    console_ = ScriptConsole("q");
    for (int i = 0; i < c.opens_before; ++i) OpenWindow(Box(10, 5, 40, 12, ""));
    if (!c.sixth_open)
      for (int i = 0; i < c.opens_before; ++i) CloseWindow();
    // Taken before the fault, since the message is written at the cursor in the current attribute
    // and moves the cursor on.
    const int row = TheScreen().CursorRow();
    const int column = TheScreen().CursorColumn();
    const uint8_t attribute = TheScreen().Attribute();
    try {
      if (c.sixth_open)
        OpenWindow(Box(10, 5, 40, 12, ""));
      else
        CloseWindow();
      // Reached only if the faulty call returns instead of throwing.
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramHalt& halt) {
      EXPECT_EQ(halt.status, kExitFailure);
    }
    const Screen& screen = TheScreen();
    const Region region = screen.GetRegion();
    EXPECT_EQ(screen.RowBytes(row, column, column + c.message.size() - 1), c.message)
        << screen.Dump();
    // The second line starts at the region's left edge, not under the message; its 27 characters
    // run from X1 to X1 + 26.
    EXPECT_EQ(screen.RowBytes(row + 1, region.X1, region.X1 + 26), "Press a key to halt program")
        << screen.Dump();
    EXPECT_EQ(screen.AttrAt(column, row), attribute);
    EXPECT_EQ(console_.Bells(), 1);
    EXPECT_EQ(console_.KeysLeft(), 1u) << "the key that halts is left unread";
    EXPECT_NE(HaltReport().find(std::string(c.message)), std::string::npos) << HaltReport();
  }
}

TEST_F(WindowTest, StackFaultWaitsForAKeyBeforeStopping) {
  console_ = ScriptConsole();
  // With an empty script the wait for a key throws ScriptExhausted; a ProgramHalt here would mean
  // that the program stopped without waiting.
  EXPECT_THROW(CloseWindow(), ScriptExhausted);
}

}  // namespace
}  // namespace kv
