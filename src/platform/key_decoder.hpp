// KeyDecoder: the bytes a terminal sends for its keys, turned into PC keys.
//
// A terminal sends most keys as one byte and the function and cursor keys as
// escape sequences, which differ from one terminal to the next. The decoder is
// given the sequences of the terminal in use (from its terminfo description)
// and a set of common ones for a slightly wrong TERM, and turns the byte stream
// into KeyPress values with the PC's codes:
//   - a known sequence gives its key; the first sequence added for a byte
//     string wins, so the terminal's own description goes in first;
//   - Esc followed at once by a digit 1..9 or 0 (Alt+digit) gives F1..F10;
//     so does the digit with its high bit set, as xterm sends Alt+digit in
//     its default settings: the byte 0xB1..0xB9 or 0xB0, and in a UTF-8
//     locale the characters U+00B1..U+00B9 and U+00B0 (no field takes them);
//   - an unknown CSI (Esc [ ... final) or SS3 (Esc O x) sequence is dropped
//     whole, so that a key the program does not know types nothing;
//   - Backspace (127 or 8) gives 8; NUL is dropped;
//   - in a UTF-8 locale, a character of code page 437 gives its code there;
//     other characters are dropped;
//   - Esc alone stays Esc once no further byte has come within the escape
//     delay: the caller waits that long while Pending() and then calls
//     Timeout().
// The decoder does no I/O and keeps no clock, so it works the same in tests.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.hpp"

namespace kv {

class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // Adds a key sequence. Empty sequences and byte strings already known are
  // ignored.
  void AddSequence(std::string_view bytes, KeyPress key);
  // The common sequences of xterm-like terminals, the Linux console and the
  // VT100 cursor keys in both modes; added after the terminal's own.
  void AddCommonSequences();

  // Takes bytes read from the terminal.
  void Feed(std::string_view bytes);
  // No more bytes came within the escape delay: whatever is pending is taken
  // as it stands (a lone Esc is Esc).
  void Timeout();

  // True when bytes wait that may begin a longer sequence.
  bool Pending() const { return !pending_.empty(); }
  bool HasKey() const { return !keys_.empty(); }
  std::optional<KeyPress> Next();

 private:
  enum class Match { kNone, kPrefix, kFull };
  // How the start of pending_ matches the known sequences; on kFull,
  // *length and *key say which.
  Match MatchSequence(size_t* length, KeyPress* key) const;
  // Decodes as much of pending_ as can be decided. final: nothing more will
  // come, so incomplete sequences are resolved as they stand.
  void Decode(bool final);
  // Handles pending_ starting with Esc; returns false when more bytes are
  // needed.
  bool DecodeEscape(bool final);
  // Handles pending_ starting with a UTF-8 lead byte; false when more bytes
  // are needed.
  bool DecodeUtf8(bool final);
  void Emit(KeyPress key) { keys_.push_back(key); }

  bool utf8_;
  std::vector<std::pair<std::string, KeyPress>> sequences_;
  std::string pending_;
  std::deque<KeyPress> keys_;
};

// The code page 437 code of a Unicode character, for the characters 128..255
// of that code page (and the ASCII range); nullopt for anything else.
std::optional<uint8_t> UnicodeToCp437(char32_t cp);

}  // namespace kv
