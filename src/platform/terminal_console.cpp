#include "platform/terminal_console.hpp"

#include <curses.h>

namespace kv {

std::unique_ptr<Console> MakeTerminalConsole() { return nullptr; }

}  // namespace kv
