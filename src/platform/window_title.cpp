/*
 * Works out how to set a terminal's title and makes the text fit to send, without any output of
 * its own. ChooseTitleControl picks the control strings, preferring a described status line over
 * the terminal's name. TitleText decodes the title character by character, drops what is malformed
 * or a control, and adapts the rest to the locale.
 */
#include "platform/window_title.hpp"

#include <cstddef>

namespace kv {

namespace {

constexpr char32_t kEnDash = 0x2013;
// Larger than any value the decoder can build from four bytes, so it cannot be mistaken for a
// character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 character at text[*at] and moves past it; kInvalid for a
// byte that does not start a well-formed character (one byte is skipped).
char32_t NextCharacter(std::string_view text, size_t* at) {
  const auto lead = static_cast<unsigned char>(text[*at]);
  ++*at;
  if (lead < 0x80) return lead;
  size_t length = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 3;
    cp = lead & 0x07;
  } else {
    return kInvalid;
  }
  // *at moves past the following bytes only on success, so after a failure they are examined
  // afresh: E2 41 loses the E2 but keeps the "A". E2 80 93 builds 2, 0x80 and then 0x2013, the en
  // dash.
  const size_t start = *at;
  for (size_t i = 0; i < length; ++i) {
    if (start + i >= text.size()) return kInvalid;
    const auto next = static_cast<unsigned char>(text[start + i]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (next & 0x3F);
  }
  *at = start + length;
  return cp;
}

// Tests decoded characters, not bytes: C5 9B is U+015B and stays, although 9B alone lies in the
// control range.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

TitleControl ChooseTitleControl(std::string_view term, bool status_line, std::string_view to_line,
                                std::string_view from_line, std::string_view disable_line) {
  TitleControl control;
  const bool osc_terminal =
      StartsWith(term, "xterm") || StartsWith(term, "tmux") || StartsWith(term, "screen");
  if (status_line && !to_line.empty()) {
    control.usable = true;
    control.begin = to_line;
    control.end = from_line;
    if (to_line.starts_with("\x1b]")) {
      // The status line is the window title itself (tmux's description).
      control.save = "\x1b[22;0t";
      control.restore = "\x1b[23;0t";
    } else {
      // save stays empty here, since a separate status line has no title to push.
      control.restore = disable_line;
    }
  } else if (osc_terminal) {
    control.usable = true;
    control.begin = "\x1b]2;";
    control.end = "\a";
    control.save = "\x1b[22;0t";
    control.restore = "\x1b[23;0t";
  }
  return control;
}

std::string TitleText(std::string_view utf8, bool utf8_locale) {
  std::string out;
  size_t at = 0;
  while (at < utf8.size()) {
    const size_t start = at;
    const char32_t cp = NextCharacter(utf8, &at);
    if (cp == kInvalid || IsControl(cp)) continue;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (utf8_locale) {
      // Copies the original bytes of the character, so nothing has to be encoded again.
      out.append(utf8.substr(start, at - start));
    } else {
      out += cp == kEnDash ? '-' : '?';
    }
  }
  return out;
}

}  // namespace kv
