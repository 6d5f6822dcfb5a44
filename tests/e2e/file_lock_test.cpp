// One program per file set, with the real programs: while a running kvw or
// kvg has a set open, the companion tool and a second copy of the program
// are refused the set and write nothing to it; once the first has quit, the
// set is sound and everything works on it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "open_set_session.hpp"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

struct Edition {
  const char* program;
  const char* data_ext;
  const char* sci_ext;
  const char* com_ext;
};

void PrintTo(const Edition& ed, std::ostream* out) { *out << ed.program; }

class FileLockTest : public ::testing::TestWithParam<Edition>, protected OpenSetTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxInstalled());
    ASSERT_TRUE(MakeWorkDir());
  }
  void TearDown() override { RemoveWorkDir(); }

  bool Kvw() const { return std::string(GetParam().program) == "kvw"; }

  // The bytes of the set's three files.
  std::vector<std::string> SetBytes() const {
    std::vector<std::string> bytes;
    for (const char* ext : {GetParam().data_ext, GetParam().sci_ext, GetParam().com_ext}) {
      std::ifstream in(SetName() + ext, std::ios::binary);
      bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return bytes;
  }
};

TEST_P(FileLockTest, ASetOpenInTheProgramIsRefusedToEveryOtherProgram) {
  auto first = Start(GetParam().program);
  NewSetWithTwoPlants(*first, Kvw());
  const std::vector<std::string> before = SetBytes();
  const std::string tool = Tool(GetParam().program);
  const std::string set = SetName();
  const std::string other = (work_ / "OTHER").string();
  const std::string text = (work_ / "PLANTS").string() + ".TXT";
  std::ofstream(text) << "";

  struct Attempt {
    std::vector<std::string> args;
  };
  const Attempt attempts[] = {
      {{tool, "rebuild", set}},
      {{tool, "export", set}},
      {{tool, "export", set, "--form", "names"}},
      {{tool, "merge", other, set}},
      {{tool, "import", text, set}},
      {{tool, "info", set}},
  };
  for (const Attempt& a : attempts) {
    const CommandResult r = RunCommand(a.args);
    EXPECT_NE(r.status, 0) << a.args[1] << ": " << r.output;
    EXPECT_EQ(SetBytes(), before) << a.args[1] << " wrote to the open set";
  }
  EXPECT_FALSE(fs::exists(set + ".txt")) << "an export of the open set was written";

  // A second copy of the program cannot open the set either.
  {
    auto second = Start(GetParam().program, "second.pid");
    second->SendKeys({"F2"});
    ASSERT_TRUE(second->WaitFor("F3-Open")) << second->Capture();
    second->SendKeys({"F3"});
    ASSERT_TRUE(second->WaitFor("File to open:")) << second->Capture();
    second->SendText("plants");
    second->SendKeys({"Enter"});
    ASSERT_TRUE(second->WaitFor("Alert Number: 37")) << second->Capture();
    EXPECT_EQ(SetBytes(), before) << second->Capture();
  }
  EXPECT_EQ(SetBytes(), before);

  // Once the first program has quit, the set is sound and free again.
  first->SendKeys({"F2"});
  ASSERT_TRUE(first->WaitFor("F7-Quit")) << first->Capture();
  first->SendKeys({"F7"});
  const auto status = first->WaitForExit();
  ASSERT_TRUE(status.has_value()) << first->Capture();
  EXPECT_EQ(*status, "EXIT:0 STTY:same") << first->Stderr();
  const CommandResult check = RunCommand({tool, "check", set});
  EXPECT_EQ(check.status, 0) << check.output;
  const CommandResult rebuild = RunCommand({tool, "rebuild", set});
  EXPECT_EQ(rebuild.status, 0) << rebuild.output;
}

// The second copy is refused with the alert of a set in use, which says
// what to do, and the program goes on and quits normally.
TEST_P(FileLockTest, ASecondCopyShowsTheInUseAlertAndGoesOn) {
  auto first = Start(GetParam().program);
  NewSetWithTwoPlants(*first, Kvw());
  auto second = Start(GetParam().program, "second.pid");
  second->SendKeys({"F2"});
  ASSERT_TRUE(second->WaitFor("F3-Open")) << second->Capture();
  second->SendKeys({"F3"});
  ASSERT_TRUE(second->WaitFor("File to open:")) << second->Capture();
  second->SendText("plants");
  second->SendKeys({"Enter"});
  ASSERT_TRUE(second->WaitFor("Alert Number: 37")) << second->Capture();
  const std::string alert = second->Capture();
  for (const char* words :
       {"The file set is in use by", "another program. Close it", "there first."})
    EXPECT_NE(alert.find(words), std::string::npos) << words << "\n" << alert;
  EXPECT_EQ(alert.find("Possible disk problem"), std::string::npos) << alert;
  second->SendKeys({"Space"});
  second->SendKeys({"F2"});
  ASSERT_TRUE(second->WaitFor("F7-Quit")) << second->Capture();
  second->SendKeys({"F7"});
  const auto status = second->WaitForExit();
  ASSERT_TRUE(status.has_value()) << second->Capture();
  EXPECT_EQ(*status, "EXIT:0 STTY:same") << second->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Programs, FileLockTest,
                         ::testing::Values(Edition{"kvw", ".DAT", ".SIX", ".CIX"},
                                           Edition{"kvg", ".DHT", ".SHX", ".CHX"}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace kv::e2e
