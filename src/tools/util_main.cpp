// The entry point of kvw-util and kvg-util: installs the real file system and
// runs the tool on the command line.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/services.hpp"
#include "tools/util_tool.hpp"

namespace {

// The width of the terminal on standard output; else COLUMNS; else 80.
int TerminalColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    const int n = std::atoi(columns);
    if (n > 0) return n;
  }
  return 80;
}

}  // namespace

int main(int argc, char** argv) {
  auto files = kv::MakePosixFileSystem();
  kv::Services().files = files.get();
  std::vector<std::string> args(argv + 1, argv + argc);
  kv::UtilTerminal terminal;
  terminal.stdout_is_terminal = isatty(STDOUT_FILENO) == 1;
  if (terminal.stdout_is_terminal) terminal.columns = TerminalColumns();
  // Texts of records go out in the locale's character set: UTF-8, or plain
  // ASCII. The tool itself goes on in the "C" locale, whose character
  // classes it was written for.
  std::setlocale(LC_CTYPE, "");
  terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return kv::RunUtil(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1, terminal);
}
