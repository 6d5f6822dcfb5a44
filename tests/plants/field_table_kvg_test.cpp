/*
 * Checks the label, both positions and the width that FillFormLayout gives chosen fields of the
 * shared FieldTable.
 */
#include <gtest/gtest.h>

#include "plants/form_layout.hpp"

namespace kv {
namespace {

TEST(FieldTableKvgTest, NamesAndNotesStandWhereTheFormShowsThem) {
  FillFormLayout();
  struct Place {
    int field, label_x, label_y, field_x, field_y, width;
    const char* label;
  };
  // Labels of fields 1 to 3 start at columns 1, 5 and 10 so that all end in column 15: "Family"
  // takes columns 10 to 15. Their values then line up at column 18.
  const Place places[] = {
      {1, 1, 1, 18, 1, 50, "Scientific Name"}, {2, 5, 2, 18, 2, 50, "Common Name"},
      {3, 10, 3, 18, 3, 25, "Family"},         {8, 1, 8, 22, 8, 15, "Plant Form"},
      {12, 1, 12, 22, 12, 15, "Flower Form"},  {17, 40, 5, 61, 5, 15, "Life Expectancy"},
      {27, 1, 16, 1, 17, 15, "Uses"},          {32, 1, 18, 9, 18, 60, "Note 1"},
      {34, 1, 20, 9, 20, 60, "Note 3"},
  };
  for (const Place& p : places) {
    // The checks do not stop the loop, so the field number in each message tells which row failed.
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
