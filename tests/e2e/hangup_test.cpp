// The real programs lose nothing when they are stopped from outside: with a
// file set open and plants just added (their keys still in the page cache,
// the headers not yet written), the terminal is closed under the program,
// or SIGHUP or SIGTERM arrives; the program closes the set as Quit would, and the
// companion tool then finds the set sound, with no rebuild.
#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <string>

#include "open_set_session.hpp"

namespace kv::e2e {
namespace {

enum class Stop { kCloseTerminal, kHangUp, kTerminate };

struct Case {
  const char* program;
  Stop stop;
};

const char* StopName(Stop stop) {
  switch (stop) {
    case Stop::kCloseTerminal:
      return "ClosedTerminal";
    case Stop::kHangUp:
      return "Sighup";
    case Stop::kTerminate:
      return "Sigterm";
  }
  return "";
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.program << ", " << StopName(c.stop); }

class HangUpTest : public ::testing::TestWithParam<Case>, protected OpenSetTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxInstalled());
    ASSERT_TRUE(MakeWorkDir());
  }
  void TearDown() override { RemoveWorkDir(); }

  bool Kvw() const { return std::string(GetParam().program) == "kvw"; }
};

TEST_P(HangUpTest, TheOpenSetIsClosedAndSoundWithoutARebuild) {
  auto session = Start(GetParam().program);
  NewSetWithTwoPlants(*session, Kvw());
  const pid_t pid = ProgramPid();
  ASSERT_GT(pid, 0);

  if (GetParam().stop == Stop::kCloseTerminal) {
    session->Tmux({"kill-server"});
  } else {
    ASSERT_EQ(kill(pid, GetParam().stop == Stop::kHangUp ? SIGHUP : SIGTERM), 0);
    const auto status = session->WaitForExit();
    ASSERT_TRUE(status.has_value()) << session->Capture();
    EXPECT_EQ(*status, "EXIT:2 STTY:same") << session->Stderr();
  }
  ASSERT_TRUE(WaitGone(pid)) << "the program is still running";

  const std::string set = SetName();
  const std::string tool = Tool(GetParam().program);
  const CommandResult check = RunCommand({tool, "check", set});
  EXPECT_EQ(check.status, 0) << check.output;
  const CommandResult info = RunCommand({tool, "info", set});
  EXPECT_EQ(info.status, 0) << info.output;
  EXPECT_NE(info.output.find("Active records: 2\n"), std::string::npos) << info.output;
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HangUpTest,
    ::testing::Values(Case{"kvw", Stop::kCloseTerminal}, Case{"kvg", Stop::kCloseTerminal},
                      Case{"kvw", Stop::kHangUp}, Case{"kvg", Stop::kHangUp},
                      Case{"kvw", Stop::kTerminate}, Case{"kvg", Stop::kTerminate}),
    [](const auto& info) { return std::string(info.param.program) + StopName(info.param.stop); });

}  // namespace
}  // namespace kv::e2e
