/*
 * Runs ShowHelpTopic against a scripted console and checks the screen and the HelpPages table at
 * each key read. ReadKey takes a snapshot before it hands out the next scripted key, so waits[i]
 * holds the state while the i-th page shown still waits to be dismissed. Run installs the console
 * in Services() and saves the screen for later comparison. The console is a local of each test and
 * is gone when TearDown runs, so TearDown clears that pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edition.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "shell/help_pages.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

// A scripted console that notes, at every key read, what the screen showed
// and which help pages were built.
class RecordingConsole final : public Console {
 public:
  explicit RecordingConsole(std::string_view script) : script_(script) {}

  struct Wait {
    std::string dump;
    std::string frame_top;  // the Help window's top edge
    // Page numbers in ascending order, counted from 1 as in HelpPages.
    std::vector<int> pages;
  };
  std::vector<Wait> waits;
  size_t KeysLeft() const { return script_.KeysLeft(); }

  KeyPress ReadKey() override {
    Wait wait{TheScreen().Dump(), TheScreen().RowText(WindowTable[kWinHelp].Y1), {}};
    for (int n = 1; n <= kHelpPageCount; ++n)
      if (HelpPages[n]) wait.pages.push_back(n);
    // Stored before the script is asked, so a read is counted whatever the script then does.
    waits.push_back(wait);
    return script_.ReadKey();
  }
  // This call and the ones below pass straight through; ReadKey alone adds to waits.
  void Present(const TextPage4K& page, int column, int row, bool urgent) override {
    script_.Present(page, column, row, urgent);
  }
  bool KeyAvailable() override { return script_.KeyAvailable(); }
  void WaitForKey() override { script_.WaitForKey(); }
  void Beep() override { script_.Beep(); }
  uint16_t CursorShape() override { return script_.CursorShape(); }
  void SetCursorShape(uint16_t shape) override { script_.SetCursorShape(shape); }
  void SetDisplayType(int display_type) override { script_.SetDisplayType(display_type); }

 private:
  ScriptConsole script_;
};

class HelpTopicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetParams();
    BuildCatalogs();
    SetWindowTable();
    TheScreen().Reset();
    InitWindows();
    // HelpPages outlives a test, so leftovers would show up in the recorded page lists.
    FreeHelpPages();
  }
  void TearDown() override {
    Services().console = nullptr;
    FreeHelpPages();
    TheScreen().Reset();
    InitWindows();
  }
  void Run(RecordingConsole& console, int first, int last) {
    Services().console = &console;
    // A copy, taken before any help is drawn.
    before_ = TheScreen().Page();
    ShowHelpTopic(first, last);
  }

  TextPage4K before_{};
};

TEST_F(HelpTopicTest, FileHelpKeepsItsTitleOnBothPages) {
  RecordingConsole console("{F2}{F3}");
  Run(console, 1, 2);
  // Stops the test here if a wait is missing, since waits[1] is indexed below.
  ASSERT_EQ(console.waits.size(), 2u);
  for (const auto& wait : console.waits)
    EXPECT_NE(wait.frame_top.find("File Help"), std::string::npos) << wait.dump;
  EXPECT_NE(console.waits[0].dump.find(" NEW - will create new"), std::string::npos)
      << console.waits[0].dump;
  EXPECT_NE(console.waits[1].dump.find(" PRINT - will print"), std::string::npos)
      << console.waits[1].dump;
  // The first page is cleared away, not overwritten.
  EXPECT_EQ(console.waits[1].dump.find(" NEW - will create new"), std::string::npos)
      << console.waits[1].dump;
}

TEST_F(HelpTopicTest, EachPageConsumesTheKeyThatDismissesIt) {
  struct Case {
    int first, last;
    const char* title;
  };
  // Must outlive cases, which keeps only the pointer from c_str().
  const std::string about = "About " + std::string(edition::ShortName);
  const Case cases[] = {{1, 2, "File Help"},    {3, 4, "Record Help"}, {5, 5, "Search Help"},
                        {6, 6, "Utility Help"}, {7, 7, about.c_str()}, {10, 10, "Disclaimer"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pages " + std::to_string(c.first) + ".." + std::to_string(c.last));
    // A function key leaves each page; one more key is left for the menu.
    RecordingConsole console("{F2}{F3}{F4}");
    Run(console, c.first, c.last);
    // Pages 1..2 give 2 waits and leave 1 of the 3 keys; 5..5 gives 1 wait and leaves 2.
    const size_t pages = c.last - c.first + 1;
    EXPECT_EQ(console.waits.size(), pages);
    EXPECT_EQ(console.KeysLeft(), 3 - pages);
    EXPECT_NE(console.waits[0].frame_top.find(c.title), std::string::npos) << console.waits[0].dump;
    // Nothing is left behind: no page, no window, the screen as it was.
    for (int n = 1; n <= kHelpPageCount; ++n) EXPECT_FALSE(HelpPages[n]) << "page " << n;
    EXPECT_EQ(WindowDepth(), 0);
    EXPECT_TRUE(TheScreen().Page() == before_) << TheScreen().Dump();
  }
}

TEST_F(HelpTopicTest, AtMostTwoPagesExistAndOnlyWhileTheFirstIsShown) {
  // Esc on the first page must still lead to the second, hence two waits.
  RecordingConsole console("{Esc}{Enter}");
  Run(console, 3, 4);
  ASSERT_EQ(console.waits.size(), 2u);
  // Both pages are built before the first key is read, and page 3 is freed before the second.
  EXPECT_EQ(console.waits[0].pages, (std::vector<int>{3, 4}));
  EXPECT_EQ(console.waits[1].pages, (std::vector<int>{4}));
}

}  // namespace
}  // namespace kv
