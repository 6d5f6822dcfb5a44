#include "help_texts.hpp"

namespace kv::edition {

namespace {

// The Help window's interior is 74 columns wide: a line fills at most that.
constexpr bool Fits(std::string_view line) { return line.size() <= 74; }

constexpr bool AllFit() {
  for (std::string_view line : kAboutPage) {
    if (!Fits(line)) return false;
  }
  return Fits(kHelpNewLine) && Fits(kHelpNewExtensionsLine) && Fits(kHelpNewExtensionsLine2) &&
         Fits(kHelpOpenLine) && Fits(kHelpOpenExtensionsLine) && Fits(kHelpCloseLine) &&
         Fits(kHelpQuitLine) && Fits(kHelpAddLine) && Fits(kHelpAddLine2) &&
         Fits(kHelpSciNameLine) && Fits(kHelpSciNameLine2) && Fits(kHelpComNameExampleLine) &&
         Fits(kHelpMergeLine) && Fits(kHelpExportLine) && kAboutTitle.size() <= 20;
}
static_assert(AllFit());

}  // namespace

}  // namespace kv::edition
