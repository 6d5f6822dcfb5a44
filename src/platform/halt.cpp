#include "platform/halt.hpp"

namespace kv {

namespace {
std::string& Report() {
  static std::string report;
  return report;
}
}  // namespace

void HaltProgram(int status) { throw ProgramHalt{status}; }

void AppendHaltReport(std::string_view text) { Report() += text; }
const std::string& HaltReport() { return Report(); }
void ClearHaltReport() { Report().clear(); }

}  // namespace kv
