// The real programs lose nothing when they are stopped from outside: with a
// file set open and plants just added (their keys still in the page cache,
// the headers not yet written), the terminal is closed under the program,
// or SIGHUP or SIGTERM arrives; the program closes the set as Quit would, and the
// companion tool then finds the set sound, with no rebuild.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <filesystem>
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

// SIGTERM at the Import prompt for the text, or at the Merge prompt for the
// next old set: the program ends as after a hang-up, and no new set is
// left, neither the import's (made only once its text is open) nor the
// merge's (made with the first old set, removed when the program is stopped
// before its indexes are built).
class StopInAJobTest : public ::testing::TestWithParam<const char*>, protected OpenSetTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxInstalled());
    ASSERT_TRUE(MakeWorkDir());
  }
  void TearDown() override { RemoveWorkDir(); }

  bool Kvw() const { return std::string(GetParam()) == "kvw"; }
  // Whether the work directory holds a file of the set, in any case.
  bool AnyFileOf(const std::string& set) const {
    for (const auto& entry : std::filesystem::directory_iterator(work_)) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (name.find(set) != std::string::npos) return true;
    }
    return false;
  }
  void Terminate(const TmuxSession& session, const std::string& pid_file) const {
    ASSERT_EQ(kill(ProgramPid(pid_file), SIGTERM), 0);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << session.Capture();
    EXPECT_EQ(*status, "EXIT:2 STTY:same") << session.Stderr();
  }
};

TEST_P(StopInAJobTest, SigtermAtAnImportOrMergePromptLeavesNoNewSet) {
  {
    auto session = Start(GetParam());
    NewSetWithTwoPlants(*session, Kvw());
    session->SendKeys({"F2"});
    ASSERT_TRUE(session->WaitFor("F4-Close")) << session->Capture();
    session->SendKeys({"F4"});  // the set closed, the Utility menu open to use
    session->SendKeys({"F5"});
    ASSERT_TRUE(session->WaitFor("F4-Import")) << session->Capture();
    session->SendKeys({"F4"});
    ASSERT_TRUE(session->WaitFor("New file to import into:")) << session->Capture();
    session->SendText("new");
    session->SendKeys({"Enter"});
    ASSERT_TRUE(session->WaitFor("File to import from:")) << session->Capture();
    Terminate(*session, "kv.pid");
    EXPECT_FALSE(AnyFileOf("NEW"));
  }
  auto session = Start(GetParam(), "kv2.pid");
  session->SendKeys({"F5"});
  ASSERT_TRUE(session->WaitFor("F3-Merge")) << session->Capture();
  session->SendKeys({"F3"});
  ASSERT_TRUE(session->WaitFor("New file to merge into:")) << session->Capture();
  session->SendText("merged");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitFor("merge from:")) << session->Capture();
  session->SendText("plants");
  session->SendKeys({"Enter"});
  // The first old set copied, the prompt for the next one up again.
  ASSERT_TRUE(WaitUntil([&] { return AnyFileOf("MERGED"); })) << session->Capture();
  ASSERT_TRUE(session->WaitFor("merge from:")) << session->Capture();
  Terminate(*session, "kv2.pid");
  EXPECT_FALSE(AnyFileOf("MERGED"));
  const CommandResult check = RunCommand({Tool(GetParam()), "check", SetName()});
  EXPECT_EQ(check.status, 0) << "the old set as it was: " << check.output;
}

INSTANTIATE_TEST_SUITE_P(Programs, StopInAJobTest, ::testing::Values("kvw", "kvg"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kv::e2e
