// Code page 437, the PC's character set, and its Unicode glyphs, both ways.
//
// The table gives every one of the 256 codes a glyph, codes 0 to 31 and 127
// included (1 is a smiling face, 25 a down arrow), as the PC's display showed
// them; the usual codecs would make those control characters. Text goes out
// to UTF-8 through the table and comes back through the same table read
// backwards, so that every code but 0 (a blank, like 32) survives the trip.
//
// Coming back, a few characters that the code page lacks but that programs
// put in place of plain ones are folded to them: the multiplication sign of
// hybrid names becomes x, typographic quotes become ' and ", and hyphens and
// dashes become -. Any other character the code page lacks, a control
// character among them, has no code; bytes that are not UTF-8 (overlong
// forms, surrogates, stray or missing continuation bytes, values past
// U+10FFFF) are refused as such.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The glyph of a code; code 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t code);

// Bytes of code page 437 as UTF-8 text.
std::string Cp437ToUtf8(std::string_view bytes);

// Bytes of code page 437 for a terminal: in UTF-8 through the table when
// utf8 is set, else in plain ASCII, each byte outside 32..126 shown as '?'.
// Either way no byte of the text can reach the terminal as a control
// character.
std::string Cp437ForTerminal(std::string_view bytes, bool utf8);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Reads the UTF-8 sequence that starts at text[*pos] into *cp and moves *pos
// past it. False, with *pos unchanged, when the bytes there are not UTF-8 or
// *pos is at the end.
bool DecodeUtf8(std::string_view text, size_t* pos, char32_t* cp);

// The code of a character: its glyph's code in the table, or the plain
// character it folds to. Nothing for any other character.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

// Why a UTF-8 text could not become code page 437, and where.
struct Cp437Fault {
  enum class Kind : uint8_t { kInvalidUtf8, kNotInCodePage };
  Kind kind = Kind::kInvalidUtf8;
  size_t offset = 0;        // of the first byte of the offending sequence
  size_t character = 0;     // 1-based: the characters up to and including it
  char32_t code_point = 0;  // kNotInCodePage: the character
  uint8_t byte = 0;         // kInvalidUtf8: the first byte that cannot be read
};

// The text in code page 437; nothing, with *fault (when given) telling the
// first problem, when it is not UTF-8 or holds a character without a code.
std::optional<std::string> Utf8ToCp437(std::string_view utf8, Cp437Fault* fault = nullptr);

// "U+20AC": the usual way to name a code point.
std::string CodePointName(char32_t cp);

}  // namespace kv
