// The entry point of the kvw and kvg programs: installs the real platform
// services, runs the program and gives the terminal back before the report of
// a fatal stop is printed again, so that it stays readable.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/printer.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"
#include "platform/terminal_console.hpp"
#include "shell/startup.hpp"

int main() {
  auto files = kv::MakePosixFileSystem();
  kv::Services().files = files.get();
  auto printer = kv::MakeLptPrinter();
  kv::Services().printer = printer.get();
  auto system = kv::MakeLinuxSystemInfo();
  kv::Services().system = system.get();

  int status = kv::kExitFailure;
  std::string failure;
  try {
    auto console = kv::MakeTerminalConsole();
    kv::Services().console = console.get();
    try {
      status = kv::Main();
    } catch (const kv::ProgramHalt& halt) {
      status = halt.status;
    }
    kv::Services().console = nullptr;
  } catch (const std::exception& e) {
    // The console is gone by now: the message reaches a plain terminal.
    kv::Services().console = nullptr;
    failure = e.what();
    status = kv::kExitFailure;
  }
  if (!kv::HaltReport().empty()) std::fputs(kv::HaltReport().c_str(), stderr);
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return status;
}
