#include "ui/field_table.hpp"

#include "plant_layout.hpp"

namespace kv {

std::array<FieldEntry, kFormFieldCount + edition::ParamCount + 1> FieldTable;

namespace {

static_assert(edition::kFormLabels.size() == kFormFieldCount + 1);

constexpr int16_t kCritWidth = 15;
constexpr int16_t kNoteWidth = 60;
constexpr int kCriterionLabelWidth = 19;

FieldEntry Place(int16_t label_x, int16_t label_y, int16_t field_x, int16_t field_y,
                 int16_t width) {
  FieldEntry entry;
  entry.LabelX = label_x;
  entry.LabelY = label_y;
  entry.FieldX = field_x;
  entry.FieldY = field_y;
  entry.Width = width;
  return entry;
}

FieldEntry FormPlace(int f) {
  const auto row = static_cast<int16_t>(f);
  if (f <= 3) {
    const edition::FieldPlace& p = edition::kNameFieldPlaces[f];
    return Place(p.label_x, p.label_y, p.field_x, p.field_y, p.width);
  }
  if (f <= 15) return Place(1, row, 22, row, kCritWidth);
  if (f <= kLastCritField) return Place(40, row - 12, 61, row - 12, kCritWidth);
  if (f == kFirstUseField) return Place(1, 16, 1, 17, kCritWidth);
  if (f <= kLastUseField)
    return Place(0, 0, static_cast<int16_t>(16 + 15 * (f - 28)), 17, kCritWidth);
  return Place(1, row - 14, edition::kNotesFieldX, row - 14, kNoteWidth);
}

}  // namespace

void FillFormLayout() {
  for (int f = 1; f <= kFormFieldCount; ++f) {
    FieldTable[f] = FormPlace(f);
    FieldTable[f].Label = edition::kFormLabels[f];
  }
}

void ClearParamLayout() {
  for (int i = kParamFieldBase + 1; i < static_cast<int>(FieldTable.size()); ++i) {
    FieldTable[i] = FieldEntry{};
  }
}

std::string ShownLabel(int f) {
  if (f < 1 || f > kFormFieldCount || FieldTable[f].LabelX == 0) return {};
  std::string label = FieldTable[f].Label.str();
  if (f >= kFirstCritField && f <= kLastCritField && label.size() < kCriterionLabelWidth) {
    label.insert(0, kCriterionLabelWidth - label.size(), ' ');
  }
  return label + ":";
}

}  // namespace kv
