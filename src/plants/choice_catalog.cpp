/*
 * Copies the edition's choice lists into ChoiceCatalog and translates between a choice's code and
 * its text. BuildChoiceCatalog has to run before ChoiceText or ChoiceCodeOf, which both read that
 * table. Typed text and stored texts are compared in the form MatchForm gives them.
 */
#include "plants/choice_catalog.hpp"

#include <string>

#include "plant_layout.hpp"

namespace kv {

std::array<ChoiceList, kChoiceListCount + 1> ChoiceCatalog;

namespace {

static_assert(edition::kChoiceLists.size() == kChoiceListCount + 1);

constexpr bool ListsFit() {
  for (const auto& list : edition::kChoiceLists) {
    // Checked before the loop, so a bad count never indexes past the texts.
    if (list.Count < 0 || list.Count > kMaxChoiceCode) return false;
    for (int c = 1; c <= list.Count; ++c) {
      if (list.Texts[c].empty() || list.Texts[c].size() > 15) return false;
    }
  }
  return true;
}
static_assert(ListsFit(), "every choice is 1 to 15 characters, at most 15 a list");

constexpr std::string_view kNoChoice = "No Choice";

}  // namespace

void BuildChoiceCatalog() {
  for (int k = 0; k <= kChoiceListCount; ++k) {
    const edition::ChoiceListData& data = edition::kChoiceLists[k];
    ChoiceList& list = ChoiceCatalog[k];
    list = ChoiceList{};
    list.Number = static_cast<uint8_t>(k);
    list.Count = static_cast<uint8_t>(data.Count);
    // Code 0 is set here and not taken from the edition's data.
    list.Texts[0] = kNoChoice;
    for (int c = 1; c <= data.Count; ++c) list.Texts[c] = data.Texts[c];
  }
}

PStr<15> ChoiceText(int k, int code) {
  if (k >= 0 && k <= kChoiceListCount && code >= 0 && code <= ChoiceCatalog[k].Count) {
    return ChoiceCatalog[k].Texts[code];
  }
  return PStr<15>("Unknown (" + std::to_string(code) + ")");
}

std::string MatchForm(std::string_view text) {
  std::string form;
  bool blank = false;
  for (char c : text) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    // A blank is written only once another character follows, so "  dark  red " becomes "DARK
    // RED".
    if (blank && !form.empty()) form += ' ';
    blank = false;
    form += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return form;
}

std::optional<uint8_t> ChoiceCodeOf(int k, std::string_view text) {
  if (k < 1 || k > kChoiceListCount) return std::nullopt;
  const ChoiceList& list = ChoiceCatalog[static_cast<size_t>(k)];
  const std::string wanted = MatchForm(text);
  if (wanted.empty()) return std::nullopt;
  if (wanted.find_first_not_of("0123456789") == std::string::npos) {
    int code = 0;
    for (char c : wanted) {
      code = code * 10 + (c - '0');
      // Checking after each digit keeps long numbers from overflowing; "007" still gives 7.
      if (code > list.Count) return std::nullopt;
    }
    return static_cast<uint8_t>(code);
  }
  // Starts at 0, so "no choice" is found too; of equal texts the lowest code wins.
  for (int code = 0; code <= list.Count; ++code)
    if (MatchForm(list.Texts[code].view()) == wanted) return static_cast<uint8_t>(code);
  return std::nullopt;
}

}  // namespace kv
