// The platform services of an in-process test, installed for its lifetime:
// a fresh temporary working directory on the real file system (entered, and
// removed at the end), the scripted console, an in-memory printer and a
// fixed memory size. The previous services and working directory come back
// when it goes. It resets no program state: each layer's tests do that with
// the layer's own reset.
//
//   TestPlatform platform;
//   platform.console() = ScriptConsole("ACER{Tab}{C-z}");
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"

namespace kv {

// The printer of a test: keeps what it is sent; can be switched off line,
// and can stop taking bytes while it answers ready.
class SessionPrinter final : public Printer {
 public:
  bool Ready() override { return ready; }
  size_t Send(std::string_view sent) override {
    size_t taken = sent.size();
    if (room_ >= 0) taken = std::min(taken, static_cast<size_t>(room_));
    bytes += sent.substr(0, taken);
    if (room_ >= 0) room_ -= static_cast<int64_t>(taken);
    if (taken < sent.size() && refusals_ > 0 && --refusals_ == 0) room_ = -1;
    return taken;
  }
  // Takes only so many more bytes; the send that meets the limit and the
  // refusals - 1 sends after it take what fits (nothing, after the first),
  // then room is made and every byte goes again: a printer file on a disk
  // that fills until the user clears it.
  void FillAfter(int64_t room, int refusals = 1) {
    room_ = room;
    refusals_ = refusals;
  }

  bool ready = true;
  std::string bytes;

 private:
  int64_t room_ = -1;  // bytes it still takes; -1 no limit
  int refusals_ = 0;
};

class SessionSystemInfo final : public SystemInfo {
 public:
  int64_t AvailableMemory() override { return memory; }
  int64_t memory = 400 * 1024;
};

class TestPlatform {
 public:
  TestPlatform() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-session-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    dir_ = pattern;
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    previous_services_ = Services();
    files_ = MakePosixFileSystem();
    Services().console = &script_;
    Services().files = files_.get();
    Services().printer = &printer_;
    Services().system = &system_;
  }
  ~TestPlatform() {
    Services() = previous_services_;
    std::error_code ignored;
    std::filesystem::current_path(previous_dir_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  // The working directory (the program's current directory).
  const std::filesystem::path& Dir() const { return dir_; }
  SessionPrinter& printer() { return printer_; }
  SessionSystemInfo& system() { return system_; }
  ScriptConsole& console() { return script_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_dir_;
  PlatformServices previous_services_;
  ScriptConsole script_;
  std::unique_ptr<FileSystem> files_;
  SessionPrinter printer_;
  SessionSystemInfo system_;
};

}  // namespace kv
