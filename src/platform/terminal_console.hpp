// TerminalConsole: the console on a real terminal, through ncursesw.
//
// The page is drawn in the top-left 80 x 25 cells (a smaller terminal shows a
// request for a larger window instead, and the page comes back when the
// window is resized). Keys are read raw, so ^C, ^S, ^Q, ^Y and ^Z reach the
// program as characters, and decoded by KeyDecoder with the sequences of the
// terminal's terminfo description. Waiting for a key blocks in poll().
//
// The terminal is given back on every way out: when the console is destroyed
// (normal end, a fatal stop, an exception unwinding), at exit(), and on the
// fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), which are raised
// again afterwards. SIGHUP and SIGTERM only set a flag; the next key wait, like
// the end of the terminal's input, throws ProgramHalt{kExitHangup}, so that
// the program closes its files as Quit would.
//
// Where the terminal has a window title (window_title.hpp) the console sets
// it when asked and gives the terminal its own title back on the way out.
#pragma once

#include <memory>

#include "platform/console.hpp"

namespace kv {

// Takes over the terminal. Throws std::runtime_error when the terminal cannot
// be used (not a terminal, unknown TERM).
std::unique_ptr<Console> MakeTerminalConsole();

}  // namespace kv
