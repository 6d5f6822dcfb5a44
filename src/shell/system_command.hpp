// The System command (Utility, F2): shows the system parameters in force and
// writes the defaults file when there is none, so that the user has a file
// to edit. The parameters cannot be changed inside the program.
#pragma once

#include <string>

namespace kv {

// The value of parameter n as the screen shows it: numbers in decimal, the
// switches as "On" or "Off", the data path as stored.
std::string ParamValueText(int n);

// Opens the System Parameters window, shows every parameter, writes the
// defaults file unless one exists, and waits for a key without reading it:
// the key is left for the main loop, so a function key opens its menu at once.
void ShowSystemParameters();

}  // namespace kv
