/*
 * Tests the in-memory screen and the scripted keyboard that replaces a user. Text written to a
 * Screen must land in the right cells, and a key script must become the right KeyPress values. The
 * two meet when a script runs out: ReadKey then throws, with the text of the shared TheScreen() in
 * the message.
 */
#include "platform/screen.hpp"

#include <gtest/gtest.h>

#include "platform/script_console.hpp"
#include "platform/services.hpp"

namespace kv {
namespace {

TEST(ScreenTest, WritingPastTheRegionWrapsAndScrolls) {
  Screen screen;
  screen.SetRegion(Region{11, 6, 13, 7});
  screen.Write("abcdefgh");
  // Three columns by two rows: "abc" scrolled off, "def" then "gh".
  EXPECT_EQ(screen.RowBytes(6, 11, 13), "def");
  EXPECT_EQ(screen.RowBytes(7, 11, 13), "gh ");
  // Cursor positions count from the region's corner: column 13 is 3 and row 7 is 2.
  EXPECT_EQ(screen.WhereX(), 3);
  EXPECT_EQ(screen.WhereY(), 2);
  EXPECT_EQ(screen.CharAt(10, 6), ' ');
}

TEST(ScreenTest, BlinkingForegroundAndThreeBitBackground) {
  Screen screen;
  screen.SetTextColor(20);      // 16 + 4: red, blinking
  screen.SetTextBackground(9);  // low three bits: blue
  EXPECT_EQ(screen.Attribute(), 0x80 | 0x10 | 0x04);
}

TEST(ScriptConsoleTest, ParsesTheKeyNotation) {
  // A doubled brace stands for one brace, and {#n} and {X#n} give a plain or extended code by
  // number.
  auto keys = ParseKeyScript("{F2}{F3}OA{Enter}{C-z}y{{{#132}{X#117}");
  ASSERT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys[0], (KeyPress{true, 60}));
  EXPECT_EQ(keys[1], (KeyPress{true, 61}));
  EXPECT_EQ(keys[2], (KeyPress{false, 'O'}));
  EXPECT_EQ(keys[4], (KeyPress{false, 13}));
  EXPECT_EQ(keys[5], (KeyPress{false, 26}));
  EXPECT_EQ(keys[7], (KeyPress{false, '{'}));
  EXPECT_EQ(keys[8], (KeyPress{false, 132}));
  EXPECT_EQ(keys[9], (KeyPress{true, 117}));
  EXPECT_THROW(ParseKeyScript("{Nope}"), std::invalid_argument);
}

TEST(ScriptConsoleTest, ReadingPastTheScriptFailsWithTheScreen) {
  ScriptConsole console("x");
  Services().console = &console;
  TheScreen().Reset();
  TheScreen().Write("HELLO");
  EXPECT_EQ(console.ReadKey(), (KeyPress{false, 'x'}));
  try {
    console.ReadKey();
    FAIL() << "expected ScriptExhausted";
  } catch (const ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("HELLO"), std::string::npos);
  }
  // console is a local variable, so the shared pointer must not outlive it.
  Services().console = nullptr;
}

}  // namespace
}  // namespace kv
