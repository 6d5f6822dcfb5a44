// TerminalConsole: the console on a real terminal, through ncursesw.
#pragma once

#include <memory>

#include "platform/console.hpp"

namespace kv {

// Takes over the terminal (raw keys, no echo, the page drawn in the top-left
// 80 x 25 cells). The terminal is given back when the console is destroyed.
std::unique_ptr<Console> MakeTerminalConsole();

}  // namespace kv
