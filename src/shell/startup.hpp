// Start-up, the main menu loop and shutdown of the program.
#pragma once

namespace kv {

// Runs the program on the installed platform services and returns its exit
// status: 0 after File, Quit; 1 after a fatal stop.
int Main();

}  // namespace kv
