#include "plants/choice_catalog.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

class ChoiceCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildChoiceCatalog(); }
};

TEST_F(ChoiceCatalogTest, EveryListIsNumberedAndStartsWithNoChoice) {
  EXPECT_EQ(ChoiceCatalog[0].Count, 0);
  for (int k = 0; k <= kChoiceListCount; ++k) {
    const ChoiceList& list = ChoiceCatalog[k];
    EXPECT_EQ(list.Number, k);
    EXPECT_EQ(list.Texts[0].view(), "No Choice") << "list " << k;
    for (int c = 1; c <= list.Count; ++c) {
      EXPECT_FALSE(list.Texts[c].empty()) << "list " << k << " code " << c;
    }
    for (int c = list.Count + 1; c <= kMaxChoiceCode; ++c) {
      EXPECT_TRUE(list.Texts[c].empty()) << "list " << k << " code " << c;
    }
  }
}

TEST_F(ChoiceCatalogTest, CodesOutsideTheListGiveAVisibleStandIn) {
  struct Case {
    int list, code;
    const char* text;
  };
  const Case cases[] = {
      {6, 0, "No Choice"},         // Density / Foliage Density
      {6, 3, "Open"},              // its last choice
      {6, 4, "Unknown (4)"},       // just past Count
      {24, 16, "Unknown (16)"},    // a use code no list can hold
      {24, 255, "Unknown (255)"},  // the largest stored code
      {0, 1, "Unknown (1)"},       // list 0 holds only "No Choice"
      {25, 1, "Unknown (1)"},      // no such list
      {-1, 0, "Unknown (0)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoiceText(c.list, c.code).view(), c.text) << "list " << c.list << " code " << c.code;
  }
}

}  // namespace
}  // namespace kv
