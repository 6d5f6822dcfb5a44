// The entry point of kvw-util and kvg-util: installs the real file system and
// runs the tool on the command line.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/services.hpp"
#include "tools/util_tool.hpp"

int main(int argc, char** argv) {
  auto files = kv::MakePosixFileSystem();
  kv::Services().files = files.get();
  std::vector<std::string> args(argv + 1, argv + argc);
  return kv::RunUtil(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
