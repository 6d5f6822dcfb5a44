// The entry point of the kvw and kvg programs: installs the real platform
// services and runs the program.
#include <cstdio>

#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/services.hpp"
#include "platform/terminal_console.hpp"
#include "shell/startup.hpp"

int main() {
  auto files = kv::MakePosixFileSystem();
  kv::Services().files = files.get();
  int status;
  {
    auto console = kv::MakeTerminalConsole();
    kv::Services().console = console.get();
    status = kv::Main();
    kv::Services().console = nullptr;
  }
  if (!kv::HaltReport().empty()) std::fputs(kv::HaltReport().c_str(), stderr);
  return status;
}
