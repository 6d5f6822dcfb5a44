// String operations used around input and output: case changes, runs of a
// character, right-justified text. The case changes and the runs hold at most
// 80 characters; longer input is cut.
#pragma once

#include <string>
#include <string_view>

namespace kv {

inline constexpr int kStringOpLimit = 80;

// Every letter a to z in capitals; other characters (national letters
// included) unchanged.
std::string UpperCase(std::string_view s);
// 32 added to every character A to Z.
std::string LowerCase(std::string_view s);
// LowerCase, then the first character in capitals (a to z only).
std::string Capitalise(std::string_view s);
// n copies of ch; none for a negative n.
std::string RepeatChar(char ch, int n);
// text with blanks in front to fill width columns; longer text as it is.
std::string RightJustify(std::string_view text, int width);

}  // namespace kv
