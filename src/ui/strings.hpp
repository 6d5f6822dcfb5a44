// String operations used around input: case changes and runs of a character.
// Each result holds at most 80 characters; longer input is cut.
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

}  // namespace kv
