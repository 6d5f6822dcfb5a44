// The numbered alert box through which every command reports a problem.
//
// The box opens in the Alert window of the window table with a beep, shows
// " Alert Number: " and the number, the message word-wrapped in lines of at
// most 28 characters, and " Press any key to continue.", waits for any key
// and closes again, leaving the screen and the window depth as it found them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/catalog.hpp"

namespace kv {

// Shows the entry as it is: callers with a variable part pass a copy.
void ShowAlert(const AlertEntry& entry);
// Shows catalog entry n of AlertTable.
void ShowAlert(AlertNo number);

// The lines the box writes for a message, each without its leading blank:
// at most 28 characters, broken after the last blank among the first 28; a
// stretch of 28 characters without a blank is broken after its 28th.
std::vector<std::string> WrapAlertText(std::string_view text);

inline constexpr int kAlertLineWidth = 28;

}  // namespace kv
