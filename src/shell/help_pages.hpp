// The help and about pages of the Help menu.
//
// The texts are compiled in; a page is built on the heap only while it is on
// the screen and freed as soon as it leaves it, so no help page exists while
// any other command runs. A topic is one page, or two shown one after the
// other in the same Help window. The key that dismisses a page is consumed.
#pragma once

#include <array>
#include <memory>

#include "shell/text_page.hpp"

namespace kv {

inline constexpr int kHelpPageCount = 10;

// Entry n is help page n while it is built; entry 0 is unused.
extern std::array<std::unique_ptr<TextPage>, kHelpPageCount + 1> HelpPages;

// Builds page n (1..10) into HelpPages[n].
void BuildHelpPage(int n);

// Shows the topic of pages first..last (last is first or first + 1) in the
// Help window, which takes the first page's title; each page waits for a key.
void ShowHelpTopic(int first, int last);

// Frees every help page (a topic does this itself; for a clean start).
void FreeHelpPages();

}  // namespace kv
