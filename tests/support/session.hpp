// Whole user sessions in-process: the program's Main driven by a key script.
//
// A Session installs the test doubles (a ScriptConsole, an in-memory
// printer, a fixed memory size) and the real file system rooted in a fresh
// temporary working directory, which it enters for its lifetime; it resets
// every program global before each run and puts the previous services and
// working directory back when it goes.
//
//   Session session;                       // fresh directory, clean state
//   SessionResult r = session.Run("{F2}{F2}{F7}");   // Main must end
//   EXPECT_EQ(r.status, 0) << r;
//
//   SessionResult idle = RunUntilIdle("{F2}");       // the screen while the
//   EXPECT_EQ(idle.Row(3), "...") << idle;           // program waits for a key
//
// Streaming a result into a failure message shows the screen dump, so a
// failing test always shows what it saw.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"

namespace kv {

struct SessionResult {
  int status = -1;       // Main's exit status; -1 when it did not end
  bool ran_dry = false;  // the program waited for a key after the script ran out
  std::string screen;    // the page as text (Screen::Dump) at the end or the wait
  TextPage4K page{};     // the page bytes at the same moment
  int bells = 0;         // beeps and bell characters during the run
  std::string printer;   // bytes sent to the printer
  std::string failure;   // what went wrong, when the run did not go as asked
  // The window titles shown, in order.
  std::vector<std::string> titles;

  // One row of the screen (1-based), trailing blanks removed.
  std::string Row(int row) const;
  uint8_t CharAt(int column, int row) const;
  uint8_t AttrAt(int column, int row) const;
};

std::ostream& operator<<(std::ostream& out, const SessionResult& result);

// The printer of a session: keeps what it is sent; can be switched off line.
class SessionPrinter final : public Printer {
 public:
  bool Ready() override { return ready; }
  void Send(std::string_view bytes) override { this->bytes += bytes; }

  bool ready = true;
  std::string bytes;
};

class SessionSystemInfo final : public SystemInfo {
 public:
  int64_t AvailableMemory() override { return memory; }
  int64_t memory = 400 * 1024;
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The working directory of the session (the program's current directory).
  const std::filesystem::path& Dir() const { return dir_; }
  SessionPrinter& printer() { return printer_; }
  SessionSystemInfo& system() { return system_; }
  ScriptConsole& console() { return script_; }

  // When set, a key wait after the script has run dry ends the program as a
  // hang-up of the terminal would, instead of failing the run.
  void HangUpWhenDry(bool on) { hang_up_when_dry_ = on; }

  // The file set named on the program's command line in the runs that
  // follow; empty for none.
  void CommandLineSet(std::string name) { set_name_ = std::move(name); }

  // Resets the program state, runs Main with the keys and expects it to end.
  // If it waits for a key after the script has run dry, the test fails with
  // the screen and the result has ran_dry set.
  SessionResult Run(std::string_view script);

  // Resets the program state and runs Main until it waits for a key after
  // the script has run dry; returns the screen at that moment. The test
  // fails if the program ends instead.
  SessionResult RunUntilIdle(std::string_view script);

 private:
  class DelegatingConsole;
  SessionResult Execute(std::string_view script, bool expect_idle);

  std::filesystem::path dir_;
  std::filesystem::path previous_dir_;
  PlatformServices previous_services_;
  ScriptConsole script_;
  std::unique_ptr<DelegatingConsole> console_;
  std::unique_ptr<FileSystem> files_;
  SessionPrinter printer_;
  SessionSystemInfo system_;
  bool hang_up_when_dry_ = false;
  std::string set_name_;
};

// One-shot forms for tests that need no files prepared.
SessionResult RunSession(std::string_view script);
SessionResult RunUntilIdle(std::string_view script);

}  // namespace kv
