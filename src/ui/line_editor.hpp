// The one-line field editor behind every text input: record form fields,
// names, search texts and file-set names.
//
// A field is a fixed number of cells shown with underscores after the value.
// Editing always inserts (there is no overwrite mode); the cursor keys and
// their control-letter twins act alike. The edit ends on a key the caller
// chooses, and the caller learns which one, so that forms move between fields
// with the keys that end a field.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/pstr.hpp"

namespace kv {

// A set of character codes 0 to 255.
class TerminatorSet {
 public:
  constexpr TerminatorSet() = default;
  constexpr TerminatorSet(std::initializer_list<uint8_t> codes) {
    for (uint8_t c : codes) Add(c);
  }
  constexpr void Add(uint8_t c) { bits_[c / 64] |= uint64_t{1} << (c % 64); }
  constexpr bool Contains(uint8_t c) const { return (bits_[c / 64] >> (c % 64)) & 1; }

 private:
  std::array<uint64_t, 4> bits_{};
};

// Edit codes: what the editor makes of a key.
namespace edit {
inline constexpr uint8_t kHome = 1;       // Home, ^A
inline constexpr uint8_t kRight = 4;      // Right, ^D
inline constexpr uint8_t kUp = 5;         // Up, Shift-Tab, ^E
inline constexpr uint8_t kEnd = 6;        // End, ^F
inline constexpr uint8_t kDelete = 7;     // Del, ^G
inline constexpr uint8_t kBackspace = 8;  // Backspace, ^H (and 127)
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kReturn = 13;
inline constexpr uint8_t kLeft = 19;       // Left, ^S
inline constexpr uint8_t kDown = 24;       // Down, ^X
inline constexpr uint8_t kKillToEnd = 25;  // ^Y
inline constexpr uint8_t kCtrlEnd = 26;    // Ctrl-End, ^Z
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kCtrlBackspace = 127;
}  // namespace edit

// Up/Shift-Tab, Tab, Return, Down, Ctrl-End and Esc: the keys that end the
// fields of the record form and the file-name prompts.
inline constexpr TerminatorSet FieldTerminators{edit::kUp,   edit::kTab,     edit::kReturn,
                                                edit::kDown, edit::kCtrlEnd, edit::kEsc};

// The edit code of an extended key (scan code): Home, End, the arrows, Del,
// Shift-Tab and Ctrl-End have one; every other extended key gives 0.
uint8_t EditCodeOfExtendedKey(uint8_t scan_code);

// Edits text in a field of max_len cells whose first cell is at column x,
// row y of the active region, and returns the edit code that ended the edit
// in last_key. On return the field shows the bare value (blanks where the
// underscores were). A text longer than max_len is first cut to it.
void EditFieldText(std::string& text, int max_len, int x, int y, const TerminatorSet& terminators,
                   char& last_key);

// The same on a PStr; max_len is bounded by the string's capacity.
template <int N>
void EditField(PStr<N>& text, int max_len, int x, int y, const TerminatorSet& terminators,
               char& last_key) {
  std::string value = text.str();
  EditFieldText(value, max_len < N ? max_len : N, x, y, terminators, last_key);
  text = value;
}

}  // namespace kv
