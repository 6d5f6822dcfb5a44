// Start-up, the main menu loop and shutdown of the program.
//
// Main initialises every table and setting in a fixed order, shows the
// introduction page, runs the main menu until File, Quit, and leaves a
// cleared white-on-black screen. A fatal stop anywhere unwinds to Main, which
// returns its status.
#pragma once

#include <string_view>

namespace kv {

// Runs the program on the installed platform services and returns its exit
// status: 0 after File, Quit; 1 after a fatal stop; 2 when the terminal hung
// up during a key wait. Only ProgramHalt is caught: anything else (the end of
// a test's key script) goes to the caller.
//
// set_name, the file set named on the command line (empty for none), is
// opened once the introduction page is gone, as File, Open would open it. The
// key that ended the introduction is then taken by the opening, so that an
// alert it shows waits for a key of its own.
int Main(std::string_view set_name = {});

// The start-up sequence: catalogs, parameters, windows, menus, and the
// desktop with the menu bar.
void InitSystem();

// Shows the introduction page until a key is waiting; the key is left for
// the main menu, so F1 to F5 there opens that menu at once.
void ShowIntroduction();

// Leaves the screen cleared in white on black.
void ShutDown();

// Puts every global of the program back to its state before start-up: the
// screen, the window stack, the parameters, the menus, the quit flag and the
// halt report. Tests call it before each session.
void ResetProgramState();

}  // namespace kv
