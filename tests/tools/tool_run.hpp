// A run of the companion tool in-process, with what it wrote to each stream.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/util_tool.hpp"

namespace kv {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool with the arguments after the program name, on the installed
// file system.
inline ToolRun RunTool(const std::vector<std::string>& args, bool progress_bar = false,
                       const UtilTerminal& terminal = {}) {
  std::ostringstream out, err;
  const int status = RunUtil(args, out, err, progress_bar, terminal);
  return {status, out.str(), err.str()};
}

}  // namespace kv
