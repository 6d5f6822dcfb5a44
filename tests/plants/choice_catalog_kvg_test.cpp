/*
 * Compares the choice catalog that BuildChoiceCatalog fills with values written out by hand: how
 * far every list goes, and the exact text behind chosen codes. The fixture rebuilds the shared
 * catalog before each test, so neither test relies on the other.
 */
#include <gtest/gtest.h>

#include "plants/choice_catalog.hpp"

namespace kv {
namespace {

class ChoiceCatalogKvgTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildChoiceCatalog(); }
};

TEST_F(ChoiceCatalogKvgTest, HighestCodeOfEveryList) {
  // Indexed by list number, starting with list 0. The loop includes kChoiceListCount itself, so
  // these 25 entries suffice only while that constant is at most 24.
  const int counts[25] = {0,  2, 11, 15, 15, 13, 3, 5, 15, 13, 15, 15, 10,
                          11, 6, 10, 10, 8,  7,  9, 3, 4,  5,  5,  15};
  for (int k = 0; k <= kChoiceListCount; ++k) {
    EXPECT_EQ(ChoiceCatalog[k].Count, counts[k]) << "list " << k;
  }
}

TEST_F(ChoiceCatalogKvgTest, TextsAreStoredExactly) {
  struct Case {
    int list, code;
    const char* text;
  };
  // Blanks count in the comparison: "Clay " keeps its trailing one and "Neutral   (7.0)" its run
  // of three.
  const Case cases[] = {
      {1, 2, "Woody Orn."},       {3, 15, "Over 6 feet"},     {4, 1, "Under 1 inch"},
      {5, 12, "Uright"},          {8, 15, "Bright Green"},    {10, 6, "Yellow-Orange"},
      {11, 15, "Continous"},      {12, 10, "Continuous"},     {13, 2, "1/4 to 1/2 inch"},
      {14, 2, "Up To 2 Years"},   {15, 6, "#6/-10 to   0 F"}, {16, 1, "Clay "},
      {16, 10, "Any Soil"},       {18, 1, "Very Acid (<=6)"}, {18, 3, "Neutral   (7.0)"},
      {18, 4, "Mild Basic(7.5)"}, {19, 9, "Sun or Lt Shade"}, {22, 1, "No Major"},
      {23, 5, "Resistant"},       {24, 15, "Water Garden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoiceCatalog[c.list].Texts[c.code].view(), c.text)
        << "list " << c.list << " code " << c.code;
  }
}

}  // namespace
}  // namespace kv
