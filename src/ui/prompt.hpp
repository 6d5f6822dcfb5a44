// Single-key questions such as "Continue searching (Y/N)".
//
// The question is shown at a position of the active region with "?" after
// it; only the prompt's keys are accepted (letters in either case), every
// other key beeps. The question is erased before the answer is returned.
#pragma once

#include <cstdint>

#include "ui/catalog.hpp"

namespace kv {

// Shows the prompt at column x, row y of the active region and returns in
// choice the 1-based position of the pressed key in prompt.Keys. In KVG the
// question is written in the select colours and the text attribute is left
// at the main colours.
void AskKey(const PromptSpec& prompt, uint8_t& choice, int x, int y);
// The same for entry n of PromptTable, returning the choice.
int AskKey(int prompt_number, int x, int y);

}  // namespace kv
