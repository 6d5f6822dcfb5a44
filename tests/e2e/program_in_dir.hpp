// A program of either edition (the test's parameter, "kvw" or "kvg") started
// in tmux in a working directory of the test's own, which goes with the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tmux_session.hpp"

namespace kv::e2e {

class ProgramInDirTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxInstalled());
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-work-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  bool Kvw() const { return std::string(GetParam()) == "kvw"; }

  // The program started in the working directory, its introduction shown.
  std::unique_ptr<TmuxSession> Start() {
    const std::string program = std::string(KV_BIN_DIR) + "/" + GetParam();
    auto session = std::make_unique<TmuxSession>("sh -c \"cd '" + work_.string() + "' && exec '" +
                                                 program + "'\"");
    EXPECT_TRUE(session->Started());
    EXPECT_TRUE(session->WaitFor("Version number:")) << session->Capture();
    return session;
  }

  // File, Quit, and a clean exit with the terminal as it was.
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

}  // namespace kv::e2e
