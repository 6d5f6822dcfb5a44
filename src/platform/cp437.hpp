// Code page 437, the PC's character set, and its Unicode glyphs.
//
// The table gives every one of the 256 codes a glyph, codes 0 to 31 and 127
// included (1 is a smiling face, 25 a down arrow), as the PC's display showed
// them; the usual codecs would make those control characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The glyph of a code; code 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t code);

// Bytes of code page 437 as UTF-8 text.
std::string Cp437ToUtf8(std::string_view bytes);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace kv
