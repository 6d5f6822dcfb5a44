/*
 * Stops the program by throwing ProgramHalt with the status; the report, which grows by appending,
 * and the system's words, which are overwritten, live in function statics that outlast the
 * unwinding.
 */
#include "platform/halt.hpp"

namespace kv {

namespace {
std::string& Report() {
  static std::string report;
  return report;
}
std::string& Words() {
  static std::string words;
  return words;
}
}  // namespace

void HaltProgram(int status) { throw ProgramHalt{status}; }

void AppendHaltReport(std::string_view text) { Report() += text; }
const std::string& HaltReport() { return Report(); }
void ClearHaltReport() {
  Report().clear();
  Words().clear();
}

void SetHaltSystemWords(std::string_view words) { Words() = words; }
const std::string& HaltSystemWords() { return Words(); }

}  // namespace kv
