#include "shell/main_menu.hpp"

#include <gtest/gtest.h>

#include "plants/file_set.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "shell/startup.hpp"
#include "ui/menus.hpp"

namespace kv {
namespace {

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().console = &console_;
    ResetProgramState();
    InitMenuBar();
  }
  void TearDown() override {
    ResetProgramState();
    Services().console = nullptr;
  }
  ScriptConsole console_;
};

// Enabled flags of the menus and of items 1..Count, as "1011..." per menu.
std::string Flags(int m) {
  const MenuSpec& menu = MenuBar[m];
  std::string s = menu.Enabled ? "1:" : "0:";
  for (int i = 1; i <= menu.Count; ++i) s += menu.Items[i].Enabled ? '1' : '0';
  return s;
}

// The flags of the two file-set states, menu by menu (element 0 unused).
const std::string kClosedFlags[] = {"",       "1:111111111", "1:1110001",
                                    "0:1000", "0:10000",     "1:111111"};
const std::string kOpenFlags[] = {"", "1:111111111", "1:1001111", "1:1111", "1:11111", "0:100000"};

TEST_F(MainMenuTest, FileSetStatesSwitchTheFlags) {
  const auto& closed = kClosedFlags;
  const auto& open = kOpenFlags;
  for (int m = 1; m <= kMenuCount; ++m) EXPECT_EQ(Flags(m), closed[m]) << "start, menu " << m;
  EXPECT_FALSE(MenuBar[kMenuFile].Items[kFileClose].Enabled);
  MenusForOpenFileSet();
  for (int m = 1; m <= kMenuCount; ++m) EXPECT_EQ(Flags(m), open[m]) << "open, menu " << m;
  EXPECT_TRUE(MenuBar[kMenuFile].Items[kFileClose].Enabled);
  MenusForClosedFileSet();
  for (int m = 1; m <= kMenuCount; ++m) EXPECT_EQ(Flags(m), closed[m]) << "closed, menu " << m;
}

// The menus take the state of the file set itself: open from New or Open to
// Close, whatever the flags said before.
TEST_F(MainMenuTest, TheMenusFollowTheFileSet) {
  MenusForOpenFileSet();
  MenusFollowFileSet();
  for (int m = 1; m <= kMenuCount; ++m) EXPECT_EQ(Flags(m), kClosedFlags[m]) << "none, menu " << m;
  TheFileSet().OpenName = "OAKS";
  MenusFollowFileSet();
  for (int m = 1; m <= kMenuCount; ++m) EXPECT_EQ(Flags(m), kOpenFlags[m]) << "open, menu " << m;
  TheFileSet().OpenName.Clear();
  MenusFollowFileSet();
  for (int m = 1; m <= kMenuCount; ++m)
    EXPECT_EQ(Flags(m), kClosedFlags[m]) << "closed, menu " << m;
}

TEST_F(MainMenuTest, ReadFunctionKeyDropsEverythingOutsideItsRange) {
  struct Case {
    std::string_view script;
    int lo, hi, key;
  };
  const Case cases[] = {
      {"{F3}", 1, 6, 3},
      {"a{Enter}{Esc}{Up}{F7}{F10}{F6}", 1, 6, 6},
      {"{F1}{F5}", 2, 9, 5},
      {"{X#58}{X#69}{F1}", 1, 1, 1},  // the codes just outside F1..F10
  };
  for (const Case& c : cases) {
    console_ = ScriptConsole(c.script);
    EXPECT_EQ(ReadFunctionKey(c.lo, c.hi), c.key) << c.script;
    EXPECT_TRUE(console_.ScriptDone()) << c.script;
  }
}

TEST_F(MainMenuTest, QuitWithNoFileSetOpenOnlyEndsTheLoop) {
  EXPECT_FALSE(QuitRequested);
  Quit();
  EXPECT_TRUE(QuitRequested);
}

}  // namespace
}  // namespace kv
