// The largest file set itself: every record number in use, both trees as
// deep as the engine lets them grow, and the set sound by every check.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "limits_support.hpp"
#include "plants/plant_keys.hpp"
#include "platform/file_doubles.hpp"
#include "platform/services.hpp"

namespace kv::limits_test {
namespace {

class LargeSetTest : public LimitsTest {};

TEST_F(LargeSetTest, EveryRecordNumberIsUsedAndBothTreesHaveFiveLevels) {
  std::cout << "[ limits   ] " << edition::ShortName << " set of " << kLargeSetPlants
            << " plants built in " << TheLargeSet().build_seconds << " s of CPU\n";
  const Records records = ReadRecords("BIG");
  EXPECT_EQ(records.record_count, kLargeSetRecords);
  EXPECT_EQ(records.live, kLargeSetPlants);
  ASSERT_EQ(records.plants.size(), LargePlants().size());
  EXPECT_TRUE(records.plants == LargePlants());
  // Keys in record order, so every page off the right edge holds eight
  // items: the deepest tree of this many keys. Five levels, the most the
  // position path holds.
  EXPECT_EQ(IndexDepth(Base("BIG").string() + std::string(edition::SciExt), false), 5);
  EXPECT_EQ(IndexDepth(Base("BIG").string() + std::string(edition::ComExt), true), 5);
  ExpectSound("BIG");
}

// However large the cache, a name looked up with nothing cached reads at
// most one page a level of the tree, and a name in a leaf one a level.
TEST_F(LargeSetTest, ANameLookedUpOnAColdCacheReadsOnePageALevel) {
  FileSystem* const real = Services().files;
  FaultyFileSystem counting(*real);
  Services().files = &counting;
  for (const bool scientific : {true, false}) {
    SCOPED_TRACE(scientific ? "scientific names" : "common names");
    const std::string base = Base("BIG").string();
    IndexFile ix;
    OpenIndexFile(ix, scientific ? SciIndexName(base) : ComIndexName(base), MaxKeyLength,
                  !scientific);
    ASSERT_TRUE(LastOpOK);
    int most = 0;
    const std::vector<PlantRec>& plants = LargePlants();
    for (size_t i = 0; i < plants.size(); i += 331) {
      ResetPageCache();
      const int64_t before = counting.reads();
      IndexKey key =
          scientific ? MakeSciKey(plants[i]) : MakeComKey(CommonNameOf(plants[i]).view());
      int16_t rec_no = 0;
      FindExactKey(ix, rec_no, key);
      ASSERT_TRUE(LastOpOK) << i;
      const auto reads = static_cast<int>(counting.reads() - before);
      EXPECT_LE(reads, 5) << "plant " << i;
      most = std::max(most, reads);
    }
    EXPECT_EQ(most, 5);
    CloseIndexFile(ix);
  }
  Services().files = real;
}

TEST_F(LargeSetTest, TheNamesAreInKeyOrderAndReachTheKeyLength) {
  const std::vector<PlantRec>& plants = LargePlants();
  size_t longest_sci = 0;
  size_t longest_com = 0;
  for (size_t i = 1; i < plants.size(); ++i) {
    ASSERT_LT(MakeSciKey(plants[i - 1]).view(), MakeSciKey(plants[i]).view()) << i;
    ASSERT_LE(MakeComKey(CommonNameOf(plants[i - 1]).view()).view(),
              MakeComKey(CommonNameOf(plants[i]).view()).view())
        << i;
  }
  for (const PlantRec& p : plants) {
    longest_sci = std::max(longest_sci, std::string_view(MakeSciKey(p).view()).size());
    longest_com = std::max(longest_com, CommonNameOf(p).view().size());
  }
  EXPECT_EQ(longest_sci, static_cast<size_t>(edition::MaxKeyLength));
  EXPECT_GE(longest_com, 35u);
}

}  // namespace
}  // namespace kv::limits_test
