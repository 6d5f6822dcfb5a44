// The searches on the largest file set, as whole sessions: the name
// searches wrap from the last key of a five-level tree to the first and
// back, the criteria search loads all 32,766 plants when the memory rule
// allows it (and refuses with alert 24 one byte short) and narrows them, and
// the notes search reads every record.
#include <gtest/gtest.h>

#include "limits_support.hpp"
#include "plants/plant_keys.hpp"
#include "print/print_record.hpp"
#include "search/found_list.hpp"
#include "search/notes_scan.hpp"
#include "ui/strings.hpp"

namespace kv::limits_test {
namespace {

class SearchLimitsTest : public LimitsTest {
 protected:
  // Runs to the wait after the keys and lets go of the set: searches change
  // nothing, so the set needs no closing.
  SessionResult Idle(std::string_view keys) {
    SessionResult r = session_.RunUntilIdle(std::string(kOpenBig) + std::string(keys));
    Forget();
    return r;
  }
};

TEST_F(SearchLimitsTest, NameSearchesWrapFromTheLastKeyToTheFirstAndBack) {
  const PlantRec& first = LargePlants().front();
  const PlantRec& last = LargePlants().back();
  // Both indexes have record 1 first and the last record last.
  const std::string beyond_sci = kIsKvw ? "zzz{Enter}{Enter}" : "zzz{Enter}";
  struct Case {
    const char* what;
    std::string keys;
    const PlantRec& shown;
  };
  const Case cases[] = {
      {"a scientific name past the last key", "{F4}{F2}" + beyond_sci, last},
      {"N on the last plant", "{F4}{F2}" + beyond_sci + "n", first},
      {"L back from the first", "{F4}{F2}" + beyond_sci + "nl", last},
      {"L on the first plant", "{F4}{F2}" + SciKeysOf(first) + "l", last},
      {"a common name past the last key", "{F4}{F3}zzz{Enter}", last},
      {"N on the last common name", "{F4}{F3}zzz{Enter}n", first},
      {"L back from the first common name", "{F4}{F3}zzz{Enter}nl", last},
  };
  for (const Case& c : cases) {
    const SessionResult r = Idle(c.keys);
    EXPECT_TRUE(ShowsPlant(r, c.shown)) << c.what << r;
  }
}

TEST_F(SearchLimitsTest, APartialNameLandsOnTheFirstPlantAtOrAfterIt) {
  // The first plant whose key is at or after the typed name's key.
  auto first_at_least = [](auto key_of, const IndexKey& typed) {
    for (const PlantRec& p : LargePlants())
      if (std::string_view(key_of(p).view()) >= typed.view()) return p;
    return LargePlants().back();
  };
  PlantRec typed{};
  SetFieldText(typed, 1, kIsKvw ? "Quer" : "Querc");
  const PlantRec sci =
      first_at_least([](const PlantRec& p) { return MakeSciKey(p); }, MakeSciKey(typed));
  const PlantRec com = first_at_least(
      [](const PlantRec& p) { return MakeComKey(CommonNameOf(p).view()); }, MakeComKey("map"));
  SessionResult r = Idle(kIsKvw ? "{F4}{F2}quer{Enter}{Enter}" : "{F4}{F2}querc{Enter}");
  EXPECT_TRUE(ShowsPlant(r, sci)) << r;
  r = Idle("{F4}{F3}map{Enter}");
  EXPECT_TRUE(ShowsPlant(r, com)) << r;
  EXPECT_EQ(CommonNameOf(com).view().substr(CommonNameOf(com).view().size() - 5), "Maple");
}

// "Plants found: " and the count as the status line shows it.
std::string Found(int count) { return "Plants found: " + RightJustify(std::to_string(count), 4); }

TEST_F(SearchLimitsTest, TheCriteriaSearchLoadsEveryPlantWhenTheMemoryRuleAllowsIt) {
  const int64_t needed = int64_t{MemoryPerRecord} * kLargeSetPlants;
  session_.system().memory = needed - 1;
  SessionResult r = Idle("{F4}{F4}");
  EXPECT_TRUE(HasAlert(r, 24)) << r;
  EXPECT_EQ(r.screen.find("Plants in file:"), std::string::npos) << r;

  session_.system().memory = needed;
  r = Idle("{F4}{F4}");
  EXPECT_FALSE(HasAlert(r, 24)) << r;
  // Five digits fill the count's four columns and the one blank after them.
  EXPECT_NE(r.screen.find("Plants in file: 32766"), std::string::npos) << r;

  // Criterion 1 at code 1, then C and criterion 3 at code 5 as well: each
  // count is the plants of the file that agree, and D shows the first of
  // them in record order.
  std::vector<const PlantRec*> one, both;
  for (const PlantRec& p : LargePlants()) {
    if (p.Crit[0] != 1) continue;
    one.push_back(&p);
    if (p.Crit[2] == 5) both.push_back(&p);
  }
  ASSERT_GT(both.size(), 100u);
  r = Idle("{F4}{F4}1{C-z}");
  EXPECT_NE(r.screen.find("Plants in file: 32766"), std::string::npos) << r;
  EXPECT_NE(r.screen.find(Found(static_cast<int>(one.size()))), std::string::npos) << r;
  r = Idle("{F4}{F4}1{C-z}c{Tab}{Tab}5{C-z}");
  EXPECT_NE(r.screen.find(Found(static_cast<int>(both.size()))), std::string::npos) << r;
  r = Idle("{F4}{F4}1{C-z}c{Tab}{Tab}5{C-z}d");
  EXPECT_TRUE(ShowsPlant(r, *both.front())) << r;
  r = Idle("{F4}{F4}1{C-z}c{Tab}{Tab}5{C-z}dn");
  EXPECT_TRUE(ShowsPlant(r, *both[1])) << r;

  // The whole command to its end, and the set is as it was.
  r = session_.Run(std::string(kOpenBig) + "{F4}{F4}1{C-z}q n" + std::string(kQuit));
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_TRUE(ReadRecords("BIG").plants == LargePlants());
  ExpectSound("BIG");
}

TEST_F(SearchLimitsTest, TheNotesSearchReadsEveryRecord) {
  session_.system().memory = int64_t{MemoryPerRecord} * kLargeSetPlants - 1;
  SessionResult r = Idle("{F4}{F5}");
  EXPECT_TRUE(HasAlert(r, 24)) << r;

  session_.system().memory = int64_t{MemoryPerRecord} * kLargeSetPlants;
  PlantRec search_template{};
  search_template.Notes[0] = "hedge";
  search_template.Notes[2] = "purple sand";
  std::vector<const PlantRec*> found;
  for (const PlantRec& p : LargePlants())
    if (NotesMatch(search_template, p)) found.push_back(&p);
  ASSERT_GT(found.size(), 1000u);
  const std::string search = "{F4}{F5}hedge{Tab}{Tab}purple sand{C-z}";
  r = Idle(search);
  if (kIsKvw) {
    EXPECT_NE(r.screen.find("Plants in file: 32766"), std::string::npos) << r;
    EXPECT_NE(r.screen.find(Found(static_cast<int>(found.size()))), std::string::npos) << r;
  }
  // D shows them one by one in record order: the last N of the list ends
  // the display exactly on the last plant found.
  r = Idle(search + "d");
  EXPECT_TRUE(ShowsPlant(r, *found.front())) << r;
  std::string next_keys;
  for (size_t i = 1; i < found.size(); ++i) next_keys += "n";
  r = Idle(search + "d" + next_keys);
  EXPECT_TRUE(ShowsPlant(r, *found.back())) << r;
  EXPECT_NE(r.screen.find("N)ext Record"), std::string::npos) << r;
  r = Idle(search + "d" + next_keys + "n");
  EXPECT_NE(r.screen.find("R)estart Search, D)isplay List"), std::string::npos) << r;
}

}  // namespace
}  // namespace kv::limits_test
