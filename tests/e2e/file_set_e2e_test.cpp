// A file set made on the real terminal outlives the program: New, Quit, a
// second start in the same directory, Open and Info, in both editions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tmux_session.hpp"

namespace kv::e2e {
namespace {

class FileSetE2eTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-sets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  // The program started in the shared working directory, its introduction
  // shown.
  std::unique_ptr<TmuxSession> Start() {
    const std::string program = std::string(KV_BIN_DIR) + "/" + GetParam();
    auto session = std::make_unique<TmuxSession>("sh -c \"cd '" + work_.string() + "' && exec '" +
                                                 program + "'\"");
    EXPECT_TRUE(session->Started());
    EXPECT_TRUE(session->WaitFor("Version number:")) << session->Capture();
    return session;
  }

  static void Quit(const TmuxSession& session) {
    session.SendKeys({"F2"});
    ASSERT_TRUE(session.WaitFor("F7-Quit")) << session.Capture();
    session.SendKeys({"F7"});
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value()) << session.Capture();
    EXPECT_EQ(*status, "EXIT:0 STTY:same") << session.Stderr();
  }

  std::filesystem::path work_;
};

TEST_P(FileSetE2eTest, NewThenQuitThenOpenAgain) {
  const bool kvw = std::string(GetParam()) == "kvw";
  const std::string data_ext = kvw ? ".DAT" : ".DHT";
  {
    auto session = Start();
    session->SendKeys({"F2"});  // dismisses the introduction and opens File
    ASSERT_TRUE(session->WaitFor("F2-New")) << session->Capture();
    session->SendKeys({"F2"});
    ASSERT_TRUE(session->WaitFor("New file to create: (ESC to Cancel)")) << session->Capture();
    session->SendText("oaks");
    session->SendKeys({"Enter"});
    ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();
    Quit(*session);
  }
  for (const std::string& ext :
       {data_ext, std::string(kvw ? ".SIX" : ".SHX"), std::string(kvw ? ".CIX" : ".CHX")})
    EXPECT_TRUE(std::filesystem::exists(work_ / ("OAKS" + ext))) << ext;

  auto session = Start();
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("F3-Open")) << session->Capture();
  session->SendKeys({"F3"});
  ASSERT_TRUE(session->WaitFor("File to open: (ESC to Cancel)")) << session->Capture();
  EXPECT_NE(session->Capture().find("    OAKS"), std::string::npos) << session->Capture();
  session->SendText("oaks");
  session->SendKeys({"Enter"});
  // Info is offered only with a set open.
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("F6-Info")) << session->Capture();
  session->SendKeys({"F6"});
  ASSERT_TRUE(session->WaitFor("Press any key to continue")) << session->Capture();
  const std::string info = session->Capture();
  EXPECT_NE(info.find("File currently opened: OAKS"), std::string::npos) << info;
  EXPECT_NE(info.find("Total number of records in the file:     0"), std::string::npos) << info;
  session->SendKeys({"Space"});
  ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();
  Quit(*session);
}

INSTANTIATE_TEST_SUITE_P(Editions, FileSetE2eTest, ::testing::Values("kvw", "kvg"));

}  // namespace
}  // namespace kv::e2e
