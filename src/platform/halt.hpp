// Ending the program from anywhere: the fatal stops (disk error report,
// window-stack fault, window too small) and the end of the key script in tests.
//
// HaltProgram unwinds to the program's entry, which restores the terminal,
// prints the halt report again on the plain terminal (the full-screen page
// vanishes with the terminal) and exits with the status.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct ProgramHalt {
  int status;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
// The terminal hung up, its input ended, or SIGHUP or SIGTERM arrived while
// the program waited for a key.
inline constexpr int kExitHangup = 2;

[[noreturn]] void HaltProgram(int status);

// The text of a fatal stop, kept to be printed again once the terminal is
// restored.
void AppendHaltReport(std::string_view text);
const std::string& HaltReport();
// Empties the report and the system's words.
void ClearHaltReport();

// The system's own words for the error behind a disk error report ("No space
// left on device"), printed after the report; empty when there are none.
void SetHaltSystemWords(std::string_view words);
const std::string& HaltSystemWords();

}  // namespace kv
