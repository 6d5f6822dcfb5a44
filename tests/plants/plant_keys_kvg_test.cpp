/*
 * Checks the text of the index keys built from plant names: capitals, padding, and the word order
 * of common names.
 */
#include <gtest/gtest.h>

#include <string>

#include "plants/plant_keys.hpp"

namespace kv {
namespace {

std::string B(int n) { return std::string(n, ' '); }

TEST(MakeSciKeyKvgTest, WholeNameInCapitalsPaddedToFifty) {
  struct Case {
    std::string name;
    std::string key;
  };
  // The first name has 20 characters, so 30 blanks fill the key to 50; a name of 50 gets none.
  const Case cases[] = {
      {"Achillea millefolium", "ACHILLEA MILLEFOLIUM" + B(30)},
      {"", B(50)},
      {std::string(50, 'a'), std::string(50, 'A')},
  };
  for (const Case& c : cases) {
    PlantRec rec;
    rec.SciName = c.name;
    EXPECT_EQ(MakeSciKey(rec).view(), c.key) << c.name;
  }
}

TEST(MakeSciKeyKvgTest, NamesDifferingOnlyInCaseShareAKey) {
  PlantRec typed, capitals;
  typed.SciName = "Achillea millefolium";
  capitals.SciName = "ACHILLEA MILLEFOLIUM";
  EXPECT_EQ(MakeSciKey(typed), MakeSciKey(capitals));
}

TEST(MakeComKeyKvgTest, NameLongerThanThirtyFiveGetsNoBlanks) {
  // 40 characters: the last word runs straight into the leading words.
  IndexKey key = MakeComKey("Common Southern Highbush Blueberry Plant");
  // PLANT gives 5 characters and the leading words 35, counting the blank after BLUEBERRY. The 40
  // together exceed 35, so no padding goes between them.
  EXPECT_EQ(key.view(), "PLANTCOMMON SOUTHERN HIGHBUSH BLUEBERRY ");
  EXPECT_EQ(MakeComKey(std::string(50, 'q')).view(), std::string(50, 'Q'));
}

}  // namespace
}  // namespace kv
