// A program of either edition in tmux, working in a directory of the test's
// own, with a file set open and two plants just added: for the tests of what
// happens to that set when the program is stopped from outside or another
// program reaches for it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tmux_session.hpp"

namespace kv::e2e {

class OpenSetTest {
 protected:
  // Makes the work directory; false when it cannot be made.
  bool MakeWorkDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-set-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    work_ = pattern;
    return true;
  }
  void RemoveWorkDir() {
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  static std::string Tool(const std::string& program) {
    return std::string(KV_BIN_DIR) + "/" + program + "-util";
  }
  // The set the tests make: PLANTS in the work directory.
  std::string SetName() const { return (work_ / "PLANTS").string(); }

  // The program in the work directory; its process id is left in pid_file.
  std::unique_ptr<TmuxSession> Start(const std::string& program,
                                     const std::string& pid_file = "kv.pid") {
    const std::string path = std::string(KV_BIN_DIR) + "/" + program;
    auto session =
        std::make_unique<TmuxSession>("sh -c \"cd '" + work_.string() + "' && echo \\$\\$ > " +
                                      pid_file + " && exec '" + path + "'\"");
    EXPECT_TRUE(session->Started());
    EXPECT_TRUE(session->WaitFor("Version number:")) << session->Capture();
    return session;
  }

  pid_t ProgramPid(const std::string& pid_file = "kv.pid") const {
    std::ifstream in(work_ / pid_file);
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
  }

  // Waits until the process is gone; false if it is still there at the limit.
  static bool WaitGone(pid_t pid) {
    return WaitUntil([pid] { return kill(pid, 0) != 0 && errno == ESRCH; });
  }

  // New set PLANTS, two plants added on the form; back at the menu bar.
  static void NewSetWithTwoPlants(const TmuxSession& session, bool kvw) {
    session.SendKeys({"F2"});
    ASSERT_TRUE(session.WaitFor("F2-New")) << session.Capture();
    session.SendKeys({"F2"});
    ASSERT_TRUE(session.WaitFor("New file to create:")) << session.Capture();
    session.SendText("plants");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitFor("F1-Help")) << session.Capture();
    session.SendKeys({"F3"});
    ASSERT_TRUE(session.WaitFor("F2-Add")) << session.Capture();
    session.SendKeys({"F2"});
    const char* const names[2][3] = {{"Acer", "rubrum", "Red Maple"},
                                     {"Quercus", "alba", "White Oak"}};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(session.WaitFor("ESC to Cancel, Ctrl-Z to Finish")) << session.Capture();
      if (kvw) {
        session.SendText(names[i][0]);
        session.SendKeys({"Tab"});
        session.SendText(names[i][1]);
      } else {
        session.SendText(std::string(names[i][0]) + " " + names[i][1]);
      }
      session.SendKeys({"Tab"});
      session.SendText(names[i][2]);
      session.SendKeys({"C-z"});
      ASSERT_TRUE(session.WaitFor("Is this correct (Y/N)")) << session.Capture();
      session.SendText("y");
      ASSERT_TRUE(session.WaitFor("Continue adding to list (Y/N)")) << session.Capture();
      session.SendText(i == 0 ? "y" : "n");
    }
    ASSERT_TRUE(session.WaitFor("F1-Help")) << session.Capture();
  }

  std::filesystem::path work_;
};

}  // namespace kv::e2e
