#include "plants/choice_catalog.hpp"

#include <string>

#include "plant_layout.hpp"

namespace kv {

std::array<ChoiceList, kChoiceListCount + 1> ChoiceCatalog;

namespace {

static_assert(edition::kChoiceLists.size() == kChoiceListCount + 1);

constexpr bool ListsFit() {
  for (const auto& list : edition::kChoiceLists) {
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

}  // namespace kv
