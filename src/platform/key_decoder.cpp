/*
 * Turns the raw bytes a terminal sends into key presses. Feed appends bytes to a pending buffer
 * and decodes as far as they are unambiguous; an unfinished sequence stays there until more bytes
 * arrive or Timeout forces a decision. Registered sequences are tried first, then the general
 * rules for escapes, high bytes and plain characters. Next hands out the decoded keys in order, or
 * nothing when none is waiting.
 */
#include "platform/key_decoder.hpp"

#include <array>

#include "platform/cp437.hpp"

namespace kv {

namespace {

constexpr char kEsc = '\x1b';

KeyPress Plain(int c) { return KeyPress{false, static_cast<uint8_t>(c)}; }
KeyPress Ext(int c) { return KeyPress{true, static_cast<uint8_t>(c)}; }
KeyPress FunctionKey(int n) { return Ext(scan::kF1 + n - 1); }

// xterm in its default settings (and some other terminals) send Alt+digit as
// the digit with its high bit set: the byte 0xB0..0xB9, or in a UTF-8 locale
// that byte's character, U+00B0..U+00B9. No field takes these characters.
constexpr unsigned char kHighBitZero = 0xB0;
constexpr unsigned char kHighBitNine = 0xB9;
bool IsHighBitDigit(char32_t c) { return c >= kHighBitZero && c <= kHighBitNine; }
// The digit 0 stands for F10, as on the top row of the keyboard: 1 gives F1, 9 gives F9.
KeyPress AltDigit(int digit) { return FunctionKey(digit == 0 ? 10 : digit); }

bool IsCsiParameter(unsigned char c) { return c >= 0x20 && c <= 0x3F; }
bool IsCsiFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

// ASCII passes through unchanged; other characters are searched for in the upper half of the code
// page, so U+00E9 gives 0x82. Nothing is returned for a character the code page lacks.
std::optional<uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  static const std::array<char32_t, 128> high = [] {
    std::array<char32_t, 128> table{};
    for (int code = 128; code < 256; ++code)
      table[code - 128] = Cp437ToUnicode(static_cast<uint8_t>(code));
    return table;
  }();
  for (size_t i = 0; i < high.size(); ++i)
    if (high[i] == cp) return static_cast<uint8_t>(128 + i);
  return std::nullopt;
}

// The first key registered for a sequence stays, so sequences that are to override the common ones
// must be added before them. An empty sequence is refused: it would match everywhere and consume
// no bytes, and Decode would never end.
void KeyDecoder::AddSequence(std::string_view bytes, KeyPress key) {
  if (bytes.empty()) return;
  for (const auto& [known, _] : sequences_)
    if (known == bytes) return;
  sequences_.emplace_back(bytes, key);
}

void KeyDecoder::AddCommonSequences() {
  struct Common {
    const char* bytes;
    KeyPress key;
  };
  static const Common common[] = {
      // Function keys: xterm (SS3 and CSI forms), old xterm and rxvt, the
      // Linux console.
      {"\x1bOP", FunctionKey(1)},
      {"\x1bOQ", FunctionKey(2)},
      {"\x1bOR", FunctionKey(3)},
      {"\x1bOS", FunctionKey(4)},
      {"\x1b[11~", FunctionKey(1)},
      {"\x1b[12~", FunctionKey(2)},
      {"\x1b[13~", FunctionKey(3)},
      {"\x1b[14~", FunctionKey(4)},
      {"\x1b[15~", FunctionKey(5)},
      {"\x1b[[A", FunctionKey(1)},
      {"\x1b[[B", FunctionKey(2)},
      {"\x1b[[C", FunctionKey(3)},
      {"\x1b[[D", FunctionKey(4)},
      {"\x1b[[E", FunctionKey(5)},
      {"\x1b[17~", FunctionKey(6)},
      {"\x1b[18~", FunctionKey(7)},
      {"\x1b[19~", FunctionKey(8)},
      {"\x1b[20~", FunctionKey(9)},
      {"\x1b[21~", FunctionKey(10)},
      // Cursor keys in normal and application mode.
      {"\x1b[A", Ext(scan::kUp)},
      {"\x1bOA", Ext(scan::kUp)},
      {"\x1b[B", Ext(scan::kDown)},
      {"\x1bOB", Ext(scan::kDown)},
      {"\x1b[C", Ext(scan::kRight)},
      {"\x1bOC", Ext(scan::kRight)},
      {"\x1b[D", Ext(scan::kLeft)},
      {"\x1bOD", Ext(scan::kLeft)},
      // The editing block.
      {"\x1b[1~", Ext(scan::kHome)},
      {"\x1b[7~", Ext(scan::kHome)},
      {"\x1b[H", Ext(scan::kHome)},
      {"\x1bOH", Ext(scan::kHome)},
      {"\x1b[4~", Ext(scan::kEnd)},
      {"\x1b[8~", Ext(scan::kEnd)},
      {"\x1b[F", Ext(scan::kEnd)},
      {"\x1bOF", Ext(scan::kEnd)},
      {"\x1b[2~", Ext(scan::kIns)},
      {"\x1b[3~", Ext(scan::kDel)},
      {"\x1b[5~", Ext(scan::kPgUp)},
      {"\x1b[6~", Ext(scan::kPgDn)},
      {"\x1b[Z", Ext(scan::kShiftTab)},
      // Ctrl-End: xterm's modifier forms and rxvt's.
      {"\x1b[1;5F", Ext(scan::kCtrlEnd)},
      {"\x1b[4;5~", Ext(scan::kCtrlEnd)},
      {"\x1b[8^", Ext(scan::kCtrlEnd)},
      // Enter on the numeric keypad in application mode.
      {"\x1bOM", Plain(13)},
  };
  for (const auto& c : common) AddSequence(c.bytes, c.key);
}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  Decode(false);
}

void KeyDecoder::Timeout() { Decode(true); }

std::optional<KeyPress> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

// A full match wins at once, in order of registration, even when a longer sequence could still
// follow. length and key are set only for kFull; kPrefix means that the pending bytes so far begin
// some known sequence.
KeyDecoder::Match KeyDecoder::MatchSequence(size_t* length, KeyPress* key) const {
  Match best = Match::kNone;
  for (const auto& [bytes, k] : sequences_) {
    if (pending_.size() >= bytes.size()) {
      if (pending_.compare(0, bytes.size(), bytes) == 0) {
        *length = bytes.size();
        *key = k;
        return Match::kFull;
      }
    } else if (bytes.compare(0, pending_.size(), pending_) == 0) {
      best = Match::kPrefix;
    }
  }
  return best;
}

// With final set nothing more is awaited, and the buffer is emptied. Each pass either removes at
// least one byte or returns to wait, so the loop ends.
void KeyDecoder::Decode(bool final) {
  while (!pending_.empty()) {
    size_t length = 0;
    KeyPress key;
    Match match = MatchSequence(&length, &key);
    if (match == Match::kFull) {
      Emit(key);
      pending_.erase(0, length);
      continue;
    }
    if (match == Match::kPrefix && !final) return;

    const auto first = static_cast<unsigned char>(pending_[0]);
    if (first == kEsc) {
      if (!DecodeEscape(final)) return;
      continue;
    }
    if (first >= 0x80) {
      if (!DecodeUtf8(final)) return;
      continue;
    }
    pending_.erase(0, 1);
    // NUL bytes give no key; DEL (127) is taken as Backspace (8).
    if (first == 0) continue;
    Emit(Plain(first == 127 ? 8 : first));
  }
}

// Reached when no registered sequence matches. Returns false, leaving the buffer as it is, when
// more bytes are needed to decide.
bool KeyDecoder::DecodeEscape(bool final) {
  if (pending_.size() == 1) {
    if (!final) return false;
    Emit(Plain(27));
    pending_.clear();
    return true;
  }
  const auto second = static_cast<unsigned char>(pending_[1]);
  // Esc and a digit arriving together are Alt+digit: Esc 3 gives F3, Esc 0 gives F10.
  if (second >= '0' && second <= '9') {
    Emit(AltDigit(second - '0'));
    pending_.erase(0, 2);
    return true;
  }
  if (second == '[') {
    // CSI: parameters and intermediates, then one final byte.
    size_t i = 2;
    while (i < pending_.size() && IsCsiParameter(static_cast<unsigned char>(pending_[i]))) ++i;
    // A complete but unknown sequence is swallowed whole, so that its tail is not typed into a
    // field as text: Esc [ 1 ; 2 P removes six bytes and gives no key.
    if (i < pending_.size() && IsCsiFinal(static_cast<unsigned char>(pending_[i]))) {
      pending_.erase(0, i + 1);
      return true;
    }
    if (i == pending_.size() && !final) return false;
  } else if (second == 'O') {
    if (pending_.size() >= 3) {
      pending_.erase(0, 3);
      return true;
    }
    if (!final) return false;
  }
  // Esc before anything else (or a sequence cut short): Esc, and the rest
  // is decoded as it stands.
  Emit(Plain(27));
  pending_.erase(0, 1);
  return true;
}

// Returns false only when a character is cut off at the end of the buffer and more bytes may come.
// C3 A9 starts with cp = 3 and becomes (3 << 6) | 0x29 = 0xE9.
bool KeyDecoder::DecodeUtf8(bool final) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  size_t length = 0;
  char32_t cp = 0;
  if (utf8_) {
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
    }
  }
  if (length == 0) {
    // Not a lead byte, or not a UTF-8 locale: only Alt+digit means anything.
    if (IsHighBitDigit(lead)) Emit(AltDigit(lead - kHighBitZero));
    pending_.erase(0, 1);
    return true;
  }
  size_t have = 1;
  while (have < length && have < pending_.size() &&
         (static_cast<unsigned char>(pending_[have]) & 0xC0) == 0x80) {
    cp = (cp << 6) | (static_cast<unsigned char>(pending_[have]) & 0x3F);
    ++have;
  }
  if (have < length) {
    if (have == pending_.size() && !final) return false;
    // Only the lead and the continuation bytes read so far go; the byte that broke the sequence is
    // decoded afresh, so C3 41 still gives the letter A.
    pending_.erase(0, have);  // broken sequence: dropped
    return true;
  }
  pending_.erase(0, length);
  if (IsHighBitDigit(cp)) {
    Emit(AltDigit(static_cast<int>(cp - kHighBitZero)));
  } else if (auto code = UnicodeToCp437(cp); code && *code >= 0x80) {
    Emit(Plain(*code));
  }
  return true;
}

}  // namespace kv
