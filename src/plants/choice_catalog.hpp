// The criteria catalog: the list of choices of every coded criterion.
//
// Every criterion of a plant is stored as a small code that selects one text
// of its list; code 0 is "No Choice" in every list. List k (1..24) belongs to
// criterion k (24 being the five use slots); list 0 belongs to no criterion
// and holds only "No Choice". The catalog is built once at start-up and read
// only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pstr.hpp"

namespace kv {

inline constexpr int kChoiceListCount = 24;
inline constexpr int kMaxChoiceCode = 15;

struct ChoiceList {
  uint8_t Number = 0;  // the criterion k of this list
  uint8_t Count = 0;   // the highest valid code; codes are 0..Count
  // Texts[0] is "No Choice", Texts[1..Count] the choices; those above Count
  // are empty.
  std::array<PStr<15>, kMaxChoiceCode + 1> Texts;
};

extern std::array<ChoiceList, kChoiceListCount + 1> ChoiceCatalog;

// Fills ChoiceCatalog with the edition's lists; every entry is set afresh.
void BuildChoiceCatalog();

// The text of code `code` of list k, exactly as stored (trailing blanks
// included); code 0 gives "No Choice". A code above the list's Count, or a
// list number outside 0..24, can only come from a file written elsewhere:
// it gives "Unknown (c)" with the code in decimal, e.g. "Unknown (99)", so
// the user sees that the record holds a value the list does not know.
PStr<15> ChoiceText(int k, int code);

// A text in the form in which choices and labels typed by a user are
// matched: letters a to z in capitals, the blanks around it dropped and each
// run of blanks inside taken as one ("  clay to   LOAM " is "CLAY TO LOAM").
std::string MatchForm(std::string_view text);

// The code of a text in list k (1..24): a choice whose MatchForm is the
// text's ("No Choice" is code 0), or a code written in decimal digits alone,
// 0 to the list's Count. Nothing for any other text, the empty one included.
std::optional<uint8_t> ChoiceCodeOf(int k, std::string_view text);

}  // namespace kv
