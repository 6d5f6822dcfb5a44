/*
 * Checks the progress meter, a pointer that moves along a percent scale inside a window, and the
 * saving and restoring of the cursor shape around it. ShapeWatcher stands in for the console and
 * logs each shape change, which lets the tests count pointer draws, since a draw hides the cursor
 * once. The fixture saves the cursor shape and sets the window region first; StartMeter then draws
 * the scale and MoveMeter moves the pointer. The last step brings the saved shape back, and an
 * operation that stops earlier has to call RestoreCursor itself.
 */
#include "ui/meter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"

namespace kv {
namespace {

// A console that keeps every cursor shape it is given.
class ShapeWatcher final : public Console {
 public:
  void Present(const TextPage4K&, int, int, bool) override {}
  KeyPress ReadKey() override { return {}; }
  bool KeyAvailable() override { return false; }
  void WaitForKey() override {}
  void Beep() override {}
  uint16_t CursorShape() override { return shape; }
  void SetCursorShape(uint16_t s) override {
    shape = s;
    shapes.push_back(s);
  }
  void SetDisplayType(int) override {}

  int Hides() const {
    int n = 0;
    for (uint16_t s : shapes) n += s == kCursorHidden;
    return n;
  }

  // Starts as the normal shape, so that is what SaveCursorShape picks up in the fixture.
  uint16_t shape = kCursorNormal;
  std::vector<uint16_t> shapes;
};

// The interior of the progress window (frame 10,6 to 70,16): 59 x 9.
constexpr Region kProgressInterior{11, 7, 69, 15};
// Window position 4 on an interior that starts at 11 is screen column 11 + 4 - 1 = 14. The rows
// below work the same way and come to 10, 11 and 12.
constexpr int kOrigin = kProgressInterior.X1 + 4 - 1;      // screen column of 0 percent
constexpr int kPointerRow = kProgressInterior.Y1 + 4 - 1;  // screen rows
constexpr int kScaleRow = kProgressInterior.Y1 + 5 - 1;
constexpr int kLabelRow = kProgressInterior.Y1 + 6 - 1;
constexpr char kArrow = 25;

class MeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().console = &console_;
    // Has to follow the console assignment, since the shape is read from that console.
    SaveCursorShape();
    TheScreen().Reset();
    TheScreen().SetRegion(kProgressInterior);
  }
  void TearDown() override {
    Services().console = nullptr;
    // The report outlives a test, so the text of one halt must not reach the next.
    ClearHaltReport();
  }

  // The columns of the pointer row that hold the pointer.
  std::vector<int> PointerColumns() const {
    std::vector<int> cols;
    for (int col = kProgressInterior.X1; col <= kProgressInterior.X2; ++col)
      if (TheScreen().CharAt(col, kPointerRow) == kArrow) cols.push_back(col);
    return cols;
  }

  ShapeWatcher console_;
};

TEST_F(MeterTest, ScaleAndLabelsStandWhereTheGeometrySays) {
  // The geometry counts from 1 inside the window; the constants above are the same places on the
  // screen.
  MeterGeometry g = CurrentMeterGeometry();
  EXPECT_TRUE(g.Fits);
  EXPECT_EQ(g.Origin, 4);
  EXPECT_EQ(g.PointerRow, 4);
  EXPECT_EQ(g.ScaleRow, 5);
  EXPECT_EQ(g.LabelRow, 6);

  StartMeter("Loading list");
  Screen& s = TheScreen();
  EXPECT_EQ(s.RowBytes(kProgressInterior.Y1 + 1, kOrigin, kOrigin + 11), "Loading list");
  std::string scale = s.RowBytes(kScaleRow, kOrigin, kOrigin + 50);
  for (int n = 1; n <= 51; ++n) {
    // The 51 positions are 2 percent apart, so a crossed tick every ten positions marks 20
    // percent: position 11 is 20, position 21 is 40.
    int want = n == 1 ? 198 : n == 51 ? 181 : (n - 1) % 10 == 0 ? 216 : 207;
    EXPECT_EQ(static_cast<uint8_t>(scale[n - 1]), want) << "scale position " << n;
  }
  EXPECT_EQ(s.RowBytes(kLabelRow, kOrigin, kOrigin + 52),
            "0%       20%       40%       60%       80%       100%");
  // Each label's middle character stands under its crossed tick.
  for (int pct : {20, 40, 60, 80}) {
    // Half a column per percent: 20 percent is offset 10, where the label 20% that begins at
    // offset 9 has its 0.
    EXPECT_EQ(s.CharAt(kOrigin + pct / 2, kScaleRow), 216) << pct << "%\n" << s.Dump();
    EXPECT_EQ(s.CharAt(kOrigin + pct / 2, kLabelRow), '0') << pct << "%\n" << s.Dump();
  }
  // Writing stops just past the 53 characters of the label line, in window coordinates.
  EXPECT_EQ(s.WhereX(), 4 + 53);
  EXPECT_EQ(s.WhereY(), 6);
}

TEST_F(MeterTest, AHundredStepsMoveThePointerEverySecondStepToTheEnd) {
  StartMeter("Rebuilding");
  for (int step = 1; step <= 100; ++step) {
    MoveMeter(step, 100, kArrow);
    // Integer division: step 1 gives offset 0, steps 2 and 3 give 1, and step 100 gives 50.
    // Comparing the whole list also proves that the old pointer was erased.
    std::vector<int> want{kOrigin + step / 2};
    ASSERT_EQ(PointerColumns(), want) << "after step " << step << "\n" << TheScreen().Dump();
    ASSERT_EQ(TheScreen().CursorColumn(), kOrigin + step / 2);
    if (step < 100) {
      ASSERT_EQ(console_.shape, kCursorHidden) << "after step " << step;
    }
  }
  // One draw per column from 0 to 100 percent, and the cursor comes back.
  EXPECT_EQ(console_.Hides(), 51);
  EXPECT_EQ(console_.shape, kCursorNormal);
  EXPECT_EQ(PointerColumns(), std::vector<int>{kOrigin + 50});
  // The first move's blank fell right of the scale; the scale is intact.
  EXPECT_EQ(TheScreen().RowBytes(kScaleRow, kOrigin, kOrigin + 50), MeterScaleLine());
}

TEST_F(MeterTest, TheSameColumnTwiceDrawsNothing) {
  StartMeter("Merging");
  MoveMeter(1, 100, kArrow);
  TextPage4K before = TheScreen().Page();
  // A different pointer character, so that a redraw in the same column would change the page.
  MoveMeter(1, 100, 'X');
  EXPECT_EQ(TheScreen().Page(), before);
  EXPECT_EQ(console_.Hides(), 1);
}

// The cursor comes back by itself only when the total is reached. After 60 of 100 the pointer is
// at offset 30 and the shape is still hidden.
TEST_F(MeterTest, AnOperationThatStopsShortLeavesTheCursorHidden) {
  StartMeter("Rebuilding");
  for (int step = 1; step <= 60; ++step) MoveMeter(step, 100, kArrow);
  EXPECT_EQ(console_.shape, kCursorHidden);
  EXPECT_EQ(PointerColumns(), std::vector<int>{kOrigin + 30});
  RestoreCursor();
  EXPECT_EQ(console_.shape, kCursorNormal);
}

TEST_F(MeterTest, APointerBeyondTheTotalStaysInTheWindow) {
  StartMeter("Importing");
  // Unlimited, this would be offset 500000; the pointer stops at the last interior column instead.
  MoveMeter(1000000, 100, kArrow);
  EXPECT_EQ(PointerColumns(), std::vector<int>{kProgressInterior.X2}) << TheScreen().Dump();
  // A total of zero returns without drawing: the old arrow stays and no X takes its place.
  MoveMeter(5, 0, 'X');  // no total: nothing to show
  EXPECT_EQ(PointerColumns(), std::vector<int>{kProgressInterior.X2});
}

TEST_F(MeterTest, AWindowTooSmallStopsTheProgram) {
  // The smallest window that fits is 55 by 8; one column or one row less halts the program.
  struct {
    Region interior;
    bool fits;
  } const cases[] = {
      {{11, 7, 65, 14}, true},   // 55 x 8
      {{11, 7, 64, 14}, false},  // 54 x 8
      {{11, 7, 65, 13}, false},  // 55 x 7
  };
  for (const auto& c : cases) {
    TheScreen().Reset();
    TheScreen().SetRegion(c.interior);
    // Without this, the search in the report could succeed on the text left by the case before.
    ClearHaltReport();
    if (c.fits) {
      EXPECT_NO_THROW(StartMeter("T"));
      continue;
    }
    try {
      StartMeter("T");
      // Reached only when StartMeter returns normally, which is the failure here.
      ADD_FAILURE() << "expected a halt for " << c.interior.X2 << "," << c.interior.Y2;
    } catch (const ProgramHalt& halt) {
      EXPECT_EQ(halt.status, kExitFailure);
      // The ten blanks are screen columns 1 to 10, so the message begins at the window's left edge
      // on its first row.
      EXPECT_EQ(TheScreen().RowText(c.interior.Y1), "          Window too small");
      EXPECT_NE(HaltReport().find("Window too small"), std::string::npos);
    }
  }
}

// Uses no fixture, so it installs a console of its own for each case. In mode 7 a saved 0x0607
// comes back as 0x0C0D, while 0x0B0C comes back unchanged.
TEST(CursorShapeTest, SavedShapeComesBackAtTheEnd) {
  struct {
    int video_mode;
    uint16_t at_start;
    uint16_t restored;
  } const cases[] = {
      {3, 0x0607, 0x0607},
      {3, 0x0E0F, 0x0E0F},
      {7, 0x0607, 0x0C0D},  // the monochrome adapter's own lines
      {7, 0x0B0C, 0x0B0C},
  };
  for (const auto& c : cases) {
    ShapeWatcher console;
    Services().console = &console;
    console.shape = c.at_start;
    SaveCursorShape(c.video_mode);
    HideCursor();
    EXPECT_EQ(console.shape, kCursorHidden);
    RestoreCursor();
    EXPECT_EQ(console.shape, c.restored) << "mode " << c.video_mode;
  }
  // The consoles were local to the loop, so the service must not keep pointing at the last one.
  Services().console = nullptr;
}

}  // namespace
}  // namespace kv
