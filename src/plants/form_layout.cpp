/*
 * Works out the place of each form field from its number and enters it, with its label, in
 * FieldTable. A label column of 0 marks a field without a label. ShownLabel reads the table, so
 * FillFormLayout must have run first.
 */
#include "plants/form_layout.hpp"

#include "plant_layout.hpp"
#include "ui/strings.hpp"

namespace kv {

namespace {

// One more than the fields, as entry 0 is unused and labels are indexed by field number.
static_assert(edition::kFormLabels.size() == kFormFieldCount + 1);
static_assert(kLastNoteField == kFormFieldCount);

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
  // The right column starts level with the left: field 16 stands on row 4, beside field 4.
  if (f <= kLastCritField) return Place(40, row - 12, 61, row - 12, kCritWidth);
  if (f == kFirstUseField) return Place(1, 16, 1, 17, kCritWidth);
  // The slots adjoin, 15 columns each: field 28 starts at column 16 and field 31 at 61.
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

std::string ShownLabel(int f) {
  if (f < 1 || f > kFormFieldCount || FieldTable[f].LabelX == 0) return {};
  const std::string_view label = FieldTable[f].Label.view();
  if (f >= kFirstCritField && f <= kLastCritField) {
    return RightJustify(label, kCriterionLabelWidth) + ":";
  }
  return std::string(label) + ":";
}

}  // namespace kv
