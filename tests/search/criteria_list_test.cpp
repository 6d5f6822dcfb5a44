// Loading the criteria list, the template test and the narrowing.
#include "search/criteria_list.hpp"

#include <gtest/gtest.h>

#include "../print/print_fixture.hpp"

namespace kv::print_test {
namespace {

// Checks three steps of a criteria search: the test of one node against a template, the load of
// nodes from the data file, and the copying of matches from one list into another. Node builds the
// input from criterion numbers that start at 1, stored at index k - 1, and fills the uses from the
// first place on. The template test runs on such nodes alone, while the load needs plants stored
// through the fixture first. Narrowing starts from a list made by hand, so it stores no plants.
FoundNode Node(std::initializer_list<std::pair<int, uint8_t>> crit,
               std::initializer_list<uint8_t> uses = {}) {
  FoundNode node;
  for (auto [k, code] : crit) node.Crit[k - 1] = code;
  int j = 0;
  for (uint8_t use : uses) node.Uses[j++] = use;
  return node;
}

TEST(TemplateMatchesTest, ChosenEntriesMustAllAgreeAndAUseIsFoundInAnyPlace) {
  struct Case {
    const char* what;
    FoundNode node;
    std::initializer_list<std::pair<int, uint8_t>> crit;
    uint8_t use;
    bool matches;
  };
  const Case cases[] = {
      {"an empty template takes every plant", Node({{1, 2}}), {}, 0, true},
      {"one criterion, the same code", Node({{1, 2}, {5, 3}}), {{1, 2}}, 0, true},
      {"one criterion, another code", Node({{1, 3}}), {{1, 2}}, 0, false},
      {"a plant's No Choice is not a value", Node({}), {{23, 1}}, 0, false},
      {"all of several criteria", Node({{1, 2}, {18, 4}}), {{1, 2}, {18, 4}}, 0, true},
      {"one of several differs", Node({{1, 2}, {18, 5}}), {{1, 2}, {18, 4}}, 0, false},
      {"a use in the fourth place", Node({}, {1, 2, 3, 7, 0}), {}, 7, true},
      {"a use in the fifth place", Node({}, {1, 2, 3, 4, 9}), {}, 9, true},
      {"a use the plant lacks", Node({}, {1, 2, 3, 4, 5}), {}, 6, false},
      {"criterion and use together", Node({{2, 1}}, {0, 0, 4}), {{2, 1}}, 4, true},
  };
  for (const Case& c : cases) {
    PlantRec t{};
    for (auto [k, code] : c.crit) t.Crit[k - 1] = code;
    // The template names its use in the first place only, while the plant may hold it in a later
    // one: 7 is found at Uses[3]. A use of 0 asks for none.
    t.Uses[0] = c.use;
    EXPECT_EQ(TemplateMatches(c.node, t), c.matches) << c.what;
  }
}

class CriteriaListTest : public CommandTest {};

TEST_F(CriteriaListTest, LoadingKeepsEveryLiveRecordInRecordOrderWithItsCodes) {
  PlantRec a = Plant("Acer rubrum", "Red Maple", "Aceraceae");
  a.Crit[0] = 1;
  a.Uses[3] = 6;
  PlantRec b = Plant("Betula nigra", "River Birch", "Betulaceae");
  b.Crit[22] = 2;
  const PlantRec gone = Plant("Carya ovata", "Shagbark Hickory", "Juglandaceae");
  ASSERT_EQ(Store(a), 1);
  ASSERT_EQ(Store(gone), 2);
  ASSERT_EQ(Store(b), 3);
  // Record 2 is erased after record 3 is stored, so b keeps its number and the list must go from 1
  // to 3.
  ErasePlant(TheFileSet(), 2, gone);

  FoundList list;
  EXPECT_EQ(LoadCriteriaList(list), 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.nodes[0].RecNo, 1);
  EXPECT_EQ(list.nodes[0].Crit, a.Crit);
  EXPECT_EQ(list.nodes[0].Uses, a.Uses);
  EXPECT_EQ(list.nodes[1].RecNo, 3);
  EXPECT_EQ(list.nodes[1].Crit, b.Crit);
  EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(CriteriaListTest, AnEmptyDataFileLoadsNothing) {
  FoundList list;
  EXPECT_EQ(LoadCriteriaList(list), 0);
  EXPECT_TRUE(list.empty());
}

TEST_F(CriteriaListTest, NarrowingCopiesTheMatchingNodesInOrderAndCountsThem) {
  FoundList from;
  for (int16_t n = 1; n <= 6; ++n) {
    // Odd n get code 2 and even n code 1, so a template asking for 1 takes records 2, 4 and 6.
    FoundNode node = Node({{3, static_cast<uint8_t>(n % 2 + 1)}});
    node.RecNo = n;
    from.nodes.push_back(node);
  }
  PlantRec t{};
  t.Crit[2] = 1;  // the even record numbers
  FoundList into;
  // Adding three matches to -1 would give 2, so the expected 3 shows that the count is set afresh.
  int16_t count = -1;
  NarrowList(t, from, into, count);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(into.Count(), 3);
  EXPECT_EQ(into.nodes[0].RecNo, 2);
  EXPECT_EQ(into.nodes[2].RecNo, 6);
  // The second match is record 4, at index 3; comparing whole nodes shows that the codes travel
  // with the number.
  EXPECT_EQ(into.nodes[1], from.nodes[3]);

  // The running count stands where the status line shows the found count.
  if (edition::SciNameFieldCount == 2) {
    EXPECT_EQ(TheScreen().RowBytes(1, 36, 39), "   3");
  } else {
    EXPECT_EQ(TheScreen().RowBytes(22, 55, 58), "   3");
  }
}

}  // namespace
}  // namespace kv::print_test
