// The programs started on a file set named on the command line, in tmux:
// the set opens after the introduction, the window title names it while it
// is open and gives the terminal its own title back at the end, and the menus
// answer Alt+digit as xterm sends it by default (the digit with its high bit
// set), in both editions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program_in_dir.hpp"

namespace kv::e2e {
namespace {

class StartOnSetTest : public ProgramInDirTest {
 protected:
  std::string Short() const { return Kvw() ? "KVW" : "KVG"; }

  // The demo set DEMO in the work directory, made by the edition's tool;
  // returns its number of plants, one a line of the demo list.
  int MakeDemoSet() {
    const std::string tool = std::string(KV_BIN_DIR) + "/" + GetParam() + "-util";
    const std::string text = std::string(KV_SOURCE_DIR) + "/data/" + GetParam() + "-demo.txt";
    EXPECT_EQ(RunCommand({tool, "import", text, (work_ / "DEMO").string()}).status, 0);
    std::ifstream in(text, std::ios::binary);
    return static_cast<int>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
  }

  // The program in the work directory with its arguments, as shell words.
  std::unique_ptr<TmuxSession> StartWith(const std::string& args) {
    const std::string program = std::string(KV_BIN_DIR) + "/" + GetParam();
    auto session = std::make_unique<TmuxSession>("sh -c \"cd '" + work_.string() + "' && exec '" +
                                                 program + "' " + args + "\"");
    EXPECT_TRUE(session->Started());
    return session;
  }

  // Polls the pane's title until it reads title.
  static bool WaitForTitle(const TmuxSession& session, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (session.Format("#{pane_title}") != title) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
};

TEST_P(StartOnSetTest, TheSetNamedOpensAndTheTitleFollowsIt) {
  const int plants = MakeDemoSet();
  ASSERT_GT(plants, 0);
  auto session = StartWith("DEMO");
  ASSERT_TRUE(session->WaitFor("Version number:")) << session->Capture();
  const std::string dash = "\xE2\x80\x93";
  ASSERT_TRUE(WaitForTitle(*session, Short())) << session->Format("#{pane_title}");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForTitle(*session, Short() + " " + dash + " DEMO"))
      << session->Format("#{pane_title}");

  // File, Info as xterm sends Alt+2 and Alt+6 by default: the high-bit
  // digit as a byte, then as the character U+00B6.
  session->SendKeys({"-H", "b2"});
  ASSERT_TRUE(session->WaitFor("F6-Info")) << session->Capture();
  session->SendText("\xC2\xB6");
  ASSERT_TRUE(session->WaitFor("Press any key to continue")) << session->Capture();
  EXPECT_NE(session->Capture().find("File currently opened: DEMO"), std::string::npos)
      << session->Capture();
  std::string count = std::to_string(plants);
  count.insert(0, 5 - count.size(), ' ');
  EXPECT_NE(session->Capture().find("Number of active records in the file: " + count),
            std::string::npos)
      << session->Capture();
  session->SendKeys({"Space"});
  ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();

  // File, Close (Alt+2, Alt+4 as characters): the title loses the set.
  session->SendText("\xC2\xB2\xC2\xB4");
  ASSERT_TRUE(WaitForTitle(*session, Short())) << session->Format("#{pane_title}");
  Quit(*session);
  // The title the pane had before the program, tmux's host name, is back.
  EXPECT_EQ(session->Format("#{pane_title}"), session->Format("#{host}"));
}

TEST_P(StartOnSetTest, ASetThatIsNotThereIsAnsweredWithTheOpenAlert) {
  auto session = StartWith("NONE");
  ASSERT_TRUE(session->WaitFor("Version number:")) << session->Capture();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("Alert Number: 26")) << session->Capture();
  EXPECT_NE(session->Capture().find("File set does not exist."), std::string::npos)
      << session->Capture();
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();
  EXPECT_EQ(session->Format("#{pane_title}"), Short());
  Quit(*session);
}

TEST_P(StartOnSetTest, ACommandLineThatCannotBeReadIsRefusedBeforeTheTerminalIsTaken) {
  const std::string program = std::string(KV_BIN_DIR) + "/" + GetParam();
  CommandResult help = RunCommand({program, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: " + std::string(GetParam()) + " [SET]", 0), 0u)
      << help.output;
  EXPECT_EQ(RunCommand({program, "A", "B"}).status, 2);
  EXPECT_EQ(RunCommand({program, "--bold"}).status, 2);
}

INSTANTIATE_TEST_SUITE_P(Editions, StartOnSetTest, ::testing::Values("kvw", "kvg"));

}  // namespace
}  // namespace kv::e2e
