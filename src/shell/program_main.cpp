// The entry point of the kvw and kvg programs: reads the command line (at
// most the name of a file set to open), installs the real platform services,
// runs the program and gives the terminal back before the report of a fatal
// stop is printed again, so that it stays readable.
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "edition.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/printer.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"
#include "platform/terminal_console.hpp"
#include "shell/startup.hpp"
#include "store/data_file.hpp"

namespace {

// Exit status for a command line that cannot be read.
constexpr int kExitUsage = 2;

std::string ProgramName() {
  std::string name(kv::edition::ShortName);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::string Usage() {
  const std::string ext(kv::edition::DataExt);
  return "usage: " + ProgramName() + " [SET]\n" + std::string(kv::edition::FullName) + " (" +
         std::string(kv::edition::ShortName) +
         "), the plant information system. SET, a file set named without extension\n"
         "and with its directory in front where it is not in the data directory\n"
         "(plants/OAKS for plants/OAKS" +
         ext + "), is opened after the introduction page, as File, Open\nwould open it.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string set_name;
  if (argc > 1) {
    const std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return kv::kExitOk;
    }
    if (argc > 2 || arg.starts_with('-')) {
      std::fprintf(stderr, "%s: %s\n%s", ProgramName().c_str(),
                   argc > 2 ? "only one file set can be opened" : "there are no options but --help",
                   Usage().c_str());
      return kExitUsage;
    }
    // The engine keeps names of files up to this length.
    if (arg.size() + kv::edition::DataExt.size() > static_cast<size_t>(kv::kMaxFileNameLength)) {
      std::fprintf(
          stderr,
          "%s: %s: the name of a file set, with its directory, can be at most %d characters long\n",
          ProgramName().c_str(), argv[1],
          kv::kMaxFileNameLength - static_cast<int>(kv::edition::DataExt.size()));
      return kExitUsage;
    }
    set_name = arg;
  }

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
      status = kv::Main(set_name);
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
  if (!kv::HaltReport().empty()) {
    std::fputs(kv::HaltReport().c_str(), stderr);
    // After the engine's report of an I/O error, the system's own words.
    if (!kv::HaltSystemWords().empty()) std::fprintf(stderr, "%s\n", kv::HaltSystemWords().c_str());
  }
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  return status;
}
