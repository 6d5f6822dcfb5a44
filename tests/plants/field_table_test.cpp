/*
 * Tests the geometry and label text of the form through FieldTable, which FillFormLayout fills
 * before each test. Positions are checked against literal places, ShownLabel against the columns
 * stored in the table, and ClearParamLayout by writing to the parameter entries and clearing them
 * again.
 */
#include <gtest/gtest.h>

#include "plants/form_layout.hpp"

namespace kv {
namespace {

class FieldTableTest : public ::testing::Test {
 protected:
  void SetUp() override { FillFormLayout(); }
};

struct Place {
  int field, label_x, label_y, field_x, field_y, width;
};

void ExpectPlace(const Place& p) {
  const FieldEntry& entry = FieldTable[p.field];
  EXPECT_EQ(entry.LabelX, p.label_x) << "field " << p.field;
  EXPECT_EQ(entry.LabelY, p.label_y) << "field " << p.field;
  EXPECT_EQ(entry.FieldX, p.field_x) << "field " << p.field;
  EXPECT_EQ(entry.FieldY, p.field_y) << "field " << p.field;
  EXPECT_EQ(entry.Width, p.width) << "field " << p.field;
}

TEST_F(FieldTableTest, CriteriaAndUseSlotsStandInTwoColumnsAndOneRow) {
  // Use slots 27 to 31 share row 17 and follow each other without a gap: with a width of 15 they
  // start at columns 1, 16, 31, 46 and 61.
  const Place places[] = {
      {4, 1, 4, 22, 4, 15},     {15, 1, 15, 22, 15, 15}, {16, 40, 4, 61, 4, 15},
      {26, 40, 14, 61, 14, 15}, {27, 1, 16, 1, 17, 15},  {28, 0, 0, 16, 17, 15},
      {29, 0, 0, 31, 17, 15},   {30, 0, 0, 46, 17, 15},  {31, 0, 0, 61, 17, 15},
  };
  for (const Place& p : places) ExpectPlace(p);
}

TEST_F(FieldTableTest, CriterionColonStandsTwoColumnsBeforeItsValue) {
  for (int f = kFirstCritField; f <= kLastCritField; ++f) {
    std::string shown = ShownLabel(f);
    // Stops the test on a wrong length, because back() on an empty string is undefined.
    ASSERT_EQ(shown.size(), 20u) << "field " << f << ": \"" << shown << "\"";
    EXPECT_EQ(shown.back(), ':');
    // With 20 characters shown, the colon falls at LabelX + 19. For field 4 that is 1 + 19 = 20,
    // two before its value at 22.
    EXPECT_EQ(FieldTable[f].LabelX + 19, FieldTable[f].FieldX - 2) << "field " << f;
  }
  EXPECT_EQ(ShownLabel(4), "              Class:");
}

TEST_F(FieldTableTest, OnlyCriteriaAreRightJustified) {
  EXPECT_EQ(ShownLabel(32), "Note 1:");
  EXPECT_EQ(ShownLabel(34), "Note 3:");
  EXPECT_EQ(ShownLabel(27), FieldTable[27].Label.str() + ":");
  // An entry without a label yields empty text, not a lone colon.
  for (int f : {0, 28, 29, 30, 31, 35}) {
    EXPECT_EQ(ShownLabel(f), "") << "field " << f;
  }
  for (int f = 28; f <= 31; ++f) EXPECT_TRUE(FieldTable[f].Label.empty()) << "field " << f;
}

TEST_F(FieldTableTest, ParameterEntriesFollowTheForm) {
  ASSERT_EQ(FieldTable.size(), size_t{kFormFieldCount + edition::ParamCount + 1});
  // Marks the first and last parameter entries, so a clear that misses either end is noticed. The
  // "Note 3" check at the end shows that the clear leaves the last form entry alone.
  FieldTable[kParamFieldBase + 1].Label = "Display Type:";
  FieldTable[kParamFieldBase + edition::ParamCount].LabelX = 38;
  ClearParamLayout();
  EXPECT_TRUE(FieldTable[kParamFieldBase + 1].Label.empty());
  EXPECT_EQ(FieldTable[kParamFieldBase + edition::ParamCount].LabelX, 0);
  EXPECT_EQ(FieldTable[kFormFieldCount].Label.view(), "Note 3");
}

}  // namespace
}  // namespace kv
