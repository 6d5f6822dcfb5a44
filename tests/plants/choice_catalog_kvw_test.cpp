/*
 * Holds the catalog built by BuildChoiceCatalog to a second set of hand-written counts and texts.
 * Both tests read the shared ChoiceCatalog, which the fixture fills anew before each of them.
 */
#include <gtest/gtest.h>

#include "plants/choice_catalog.hpp"

namespace kv {
namespace {

class ChoiceCatalogKvwTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildChoiceCatalog(); }
};

TEST_F(ChoiceCatalogKvwTest, HighestCodeOfEveryList) {
  // The position is the list number, so a list added or removed in the middle moves every later
  // count.
  const int counts[25] = {0,  5, 7,  15, 15, 15, 3, 5, 15, 15, 15, 14, 15,
                          13, 8, 10, 10, 7,  6,  8, 3, 4,  3,  3,  15};
  for (int k = 0; k <= kChoiceListCount; ++k) {
    EXPECT_EQ(ChoiceCatalog[k].Count, counts[k]) << "list " << k;
  }
}

TEST_F(ChoiceCatalogKvwTest, TextsAreStoredExactly) {
  struct Case {
    int list, code;
    const char* text;
  };
  // Several cases sit on a list's highest code, such as list 11 at 14 and list 23 at 3, so a text
  // that slipped by one code shows even where the count is right.
  const Case cases[] = {
      {1, 5, "Herbaceous Orn."},  {2, 4, "Brdlf Evergreen"},  {3, 1, "Under 1 foot"},
      {4, 15, "Over 97 feet"},    {11, 14, "Continous"},      {15, 1, "#1/ Below -50 F"},
      {15, 6, "#6/-10 to   0 F"}, {15, 7, "#7/  0 to  10 F"}, {15, 10, "#10/30 to  40 F"},
      {16, 1, "Clay "},           {16, 9, "Sand to Clay"},    {17, 3, "Moist & Drained"},
      {19, 2, "Half Sun/Shade"},  {23, 3, "Susceptible"},     {24, 15, "Barrier"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoiceCatalog[c.list].Texts[c.code].view(), c.text)
        << "list " << c.list << " code " << c.code;
  }
}

}  // namespace
}  // namespace kv
