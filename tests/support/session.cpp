/*
 * Runs the whole program inside the test process and turns the way it stopped into a
 * SessionResult. Execute resets the program, loads the script and calls Main; key waits reach the
 * script through DelegatingConsole, and running out of keys surfaces as ScriptExhausted. Whether
 * that counts as success depends on the caller: Run wants Main to return, RunUntilIdle wants the
 * wait. The services and the working directory are process-wide, so sessions must be nested, not
 * interleaved.
 */
#include "support/session.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdexcept>

#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "shell/startup.hpp"

namespace kv {

// Passes everything to the script console; with hang-up on, a key wait on
// an empty script ends the program as a lost terminal does.
class Session::DelegatingConsole final : public Console {
 public:
  DelegatingConsole(ScriptConsole& script, const bool& hang_up)
      : script_(script), hang_up_(hang_up) {}

  void Present(const TextPage4K& page, int column, int row, bool urgent) override {
    script_.Present(page, column, row, urgent);
  }
  KeyPress ReadKey() override {
    HangUpIfDry();
    return script_.ReadKey();
  }
  bool KeyAvailable() override { return script_.KeyAvailable(); }
  void WaitForKey() override {
    HangUpIfDry();
    script_.WaitForKey();
  }
  void Beep() override { script_.Beep(); }
  uint16_t CursorShape() override { return script_.CursorShape(); }
  void SetCursorShape(uint16_t shape) override { script_.SetCursorShape(shape); }
  void SetDisplayType(int display_type) override { script_.SetDisplayType(display_type); }
  void SetTitle(std::string_view title) override { script_.SetTitle(title); }

 private:
  // Both members are references into the Session, so a later HangUpWhenDry or a newly assigned
  // script takes effect without rebuilding the console. The check comes before the key is asked
  // for, since the script would otherwise throw ScriptExhausted first.
  void HangUpIfDry() {
    if (hang_up_ && script_.ScriptDone()) HaltProgram(kExitHangup);
  }
  ScriptConsole& script_;
  const bool& hang_up_;
};

std::string SessionResult::Row(int row) const {
  if (row < 1 || row > kScreenRows) return {};
  size_t start = 0;
  // Each pass moves start just past one newline, so row 3 takes two passes and row 1 none.
  for (int r = 1; r < row; ++r) start = screen.find('\n', start) + 1;
  return screen.substr(start, screen.find('\n', start) - start);
}

uint8_t SessionResult::CharAt(int column, int row) const {
  // A cell is two bytes, character then attribute: column 3 of row 1 is byte 4, its attribute byte
  // 5. Positions are 1-based and not checked here, unlike in Row.
  return page[((row - 1) * kScreenColumns + (column - 1)) * 2];
}

uint8_t SessionResult::AttrAt(int column, int row) const {
  return page[((row - 1) * kScreenColumns + (column - 1)) * 2 + 1];
}

std::ostream& operator<<(std::ostream& out, const SessionResult& result) {
  out << "\nstatus " << result.status << (result.ran_dry ? " (waiting for a key)" : "")
      << ", bells " << result.bells << ", printer bytes " << result.printer.size() << "\n";
  if (!result.failure.empty()) out << result.failure << "\n";
  out << "screen:\n" << result.screen;
  return out;
}

Session::Session() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-session-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real directory name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  dir_ = pattern;
  previous_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);

  previous_services_ = Services();
  console_ = std::make_unique<DelegatingConsole>(script_, hang_up_when_dry_);
  files_ = MakePosixFileSystem();
  Services().console = console_.get();
  Services().files = files_.get();
  Services().printer = &printer_;
  Services().system = &system_;
  ResetProgramState();
}

Session::~Session() {
  ResetProgramState();
  Services() = previous_services_;
  std::error_code ignored;
  // The process leaves the directory before it is removed, and the error codes keep the destructor
  // from throwing.
  std::filesystem::current_path(previous_dir_, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

SessionResult Session::Execute(std::string_view script, bool expect_idle) {
  ResetProgramState();
  // Assigned in place, because console_ holds a reference to this very object.
  script_ = ScriptConsole(script);
  printer_.bytes.clear();
  SessionResult result;
  try {
    result.status = Main(set_name_);
    if (expect_idle) result.failure = "expected the program to wait for a key, but it ended";
  } catch (const ScriptExhausted& e) {
    result.ran_dry = true;
    if (!expect_idle) {
      std::string what = e.what();
      // The result prints its own screen dump, so the one in the message is cut off; without the
      // marker, find gives npos and the whole text stays.
      result.failure = what.substr(0, what.find("; screen:"));
    }
  }
  result.screen = TheScreen().Dump();
  result.page = TheScreen().Page();
  result.bells = script_.Bells();
  result.printer = printer_.bytes;
  result.titles = script_.Titles();
  // ADD_FAILURE does not end the test, so the caller still gets the result.
  if (!result.failure.empty()) ADD_FAILURE() << result;
  return result;
}

SessionResult Session::Run(std::string_view script) { return Execute(script, false); }

SessionResult Session::RunUntilIdle(std::string_view script) { return Execute(script, true); }

SessionResult RunSession(std::string_view script) {
  Session session;
  return session.Run(script);
}

SessionResult RunUntilIdle(std::string_view script) {
  Session session;
  return session.RunUntilIdle(script);
}

}  // namespace kv
