#include "platform/cp437.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace kv {

namespace {

// clang-format off
// The formatter miscounts the table's characters and would put one glyph
// a line; sixteen a row keep the code page's layout readable.
constexpr char32_t kGlyphs[256] = {
    // 0-31: the PC shows glyphs for the control codes.
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 32-127
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 128-255
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

// The table read backwards: the glyphs of codes 1 to 255 in code point order.
// Code 0 is left out: its glyph is the blank, which is code 32.
using ReverseEntry = std::pair<char32_t, uint8_t>;

const std::array<ReverseEntry, 255>& ReverseTable() {
  static const std::array<ReverseEntry, 255> table = [] {
    std::array<ReverseEntry, 255> entries{};
    for (int code = 1; code < 256; ++code)
      entries[static_cast<size_t>(code - 1)] = {kGlyphs[code], static_cast<uint8_t>(code)};
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  return table;
}

// Characters the code page lacks that stand for plain ones.
std::optional<uint8_t> Fold(char32_t cp) {
  switch (cp) {
    case U'\u00D7':  // multiplication sign, as in hybrid names
      return 'x';
    case U'\u2018':  // left and right single quotes, low-9 and reversed
    case U'\u2019':
    case U'\u201A':
    case U'\u201B':
      return '\'';
    case U'\u201C':  // left and right double quotes, low-9 and reversed
    case U'\u201D':
    case U'\u201E':
    case U'\u201F':
      return '"';
    case U'\u2010':  // hyphen, non-breaking hyphen, figure dash, en and em dash,
    case U'\u2011':  // horizontal bar
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2015':
      return '-';
    default:
      return std::nullopt;
  }
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kGlyphs[code]; }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, kGlyphs[static_cast<uint8_t>(c)]);
  return out;
}

std::string Cp437ForTerminal(std::string_view bytes, bool utf8) {
  if (utf8) return Cp437ToUtf8(bytes);
  std::string out(bytes);
  for (char& c : out)
    if (c < 32 || c > 126) c = '?';
  return out;
}

bool DecodeUtf8(std::string_view text, size_t* pos, char32_t* cp) {
  const size_t at = *pos;
  if (at >= text.size()) return false;
  const auto lead = static_cast<uint8_t>(text[at]);
  size_t length;
  char32_t value;
  char32_t least;  // the smallest value of this length: shorter forms are overlong
  if (lead < 0x80) {
    *cp = lead;
    *pos = at + 1;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    least = 0x10000;
  } else {
    return false;  // a continuation byte, an overlong lead (C0, C1) or past F4
  }
  if (text.size() - at < length) return false;
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(text[at + i]);
    if (!IsContinuation(byte)) return false;
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *cp = value;
  *pos = at + length;
  return true;
}

std::optional<uint8_t> UnicodeToCp437(char32_t cp) {
  // Plain ASCII is itself; control characters and DEL have no glyph.
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  const auto& table = ReverseTable();
  const auto it = std::lower_bound(table.begin(), table.end(), ReverseEntry{cp, 0});
  if (it != table.end() && it->first == cp) return it->second;
  return Fold(cp);
}

std::optional<std::string> Utf8ToCp437(std::string_view utf8, Cp437Fault* fault) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  size_t character = 0;
  while (pos < utf8.size()) {
    const size_t at = pos;
    ++character;
    char32_t cp = 0;
    if (!DecodeUtf8(utf8, &pos, &cp)) {
      if (fault != nullptr)
        *fault = {Cp437Fault::Kind::kInvalidUtf8, at, character, 0, static_cast<uint8_t>(utf8[at])};
      return std::nullopt;
    }
    const std::optional<uint8_t> code = UnicodeToCp437(cp);
    if (!code) {
      if (fault != nullptr) *fault = {Cp437Fault::Kind::kNotInCodePage, at, character, cp, 0};
      return std::nullopt;
    }
    out.push_back(static_cast<char>(*code));
  }
  return out;
}

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace kv
