// The pages the shell fills: the introduction and the File Info labels
// (the page type itself is ui/text_page.hpp).
#pragma once

#include "ui/text_page.hpp"

namespace kv {

// Allocates both pages, empty.
void AllocateIntroPages();
// Fills page 1 with the introduction and page 2 with the File Info labels,
// allocating either if it is not there.
void BuildIntroPages();
// Frees page 1 once the introduction has been shown.
void FreeIntroductionPage();

}  // namespace kv
