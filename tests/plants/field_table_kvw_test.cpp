/*
 * Compares chosen FieldTable entries, once FillFormLayout has run, with the form positions, widths
 * and labels expected of them.
 */
#include <gtest/gtest.h>

#include "plants/form_layout.hpp"

namespace kv {
namespace {

TEST(FieldTableKvwTest, NamesAndNotesStandWhereTheFormShowsThem) {
  FillFormLayout();
  struct Place {
    int field, label_x, label_y, field_x, field_y, width;
    const char* label;
  };
  // In the first three rows two columns separate label and value: "Genus" fills columns 1 to 5 and
  // its value starts at 8. That value is 15 wide and ends at column 22, clear of the "Species"
  // label at 25 on the same row.
  const Place places[] = {
      {1, 1, 2, 8, 2, 15, "Genus"},
      {2, 25, 2, 34, 2, 20, "Species"},
      {3, 1, 3, 7, 3, 35, "Name"},
      {8, 1, 8, 22, 8, 15, "Growth Habit"},
      {11, 1, 11, 22, 11, 15, "Summer Leaf Color"},
      {16, 40, 4, 61, 4, 15, "Bark Color"},
      {27, 1, 16, 1, 17, 15, "Landscape Use"},
      {32, 1, 18, 13, 18, 60, "Note 1"},
      {34, 1, 20, 13, 20, 60, "Note 3"},
  };
  for (const Place& p : places) {
    const FieldEntry& entry = FieldTable[p.field];
    EXPECT_EQ(entry.Label.view(), p.label) << "field " << p.field;
    EXPECT_EQ(entry.LabelX, p.label_x) << "field " << p.field;
    EXPECT_EQ(entry.LabelY, p.label_y) << "field " << p.field;
    EXPECT_EQ(entry.FieldX, p.field_x) << "field " << p.field;
    EXPECT_EQ(entry.FieldY, p.field_y) << "field " << p.field;
    EXPECT_EQ(entry.Width, p.width) << "field " << p.field;
  }
}

}  // namespace
}  // namespace kv
