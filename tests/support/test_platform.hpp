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

// The printer of a test: keeps what it is sent; can be switched off line.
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
