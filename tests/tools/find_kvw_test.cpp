// KVW's find, case by case, on eight plants written out by hand: the plants
// each condition should find are written out too, worked from the codes
// below and KVW's lists, not from the code under test.
#include "find_support.hpp"

namespace kv::exchange_test {
namespace {

// Builds a set of trees, shrubs and a groundcover, runs the tool's find on it and checks exit
// status, standard output and messages exactly. The constants are the form field numbers used in
// the plants' code lists; MakePlant turns each pair of field and code into a field of the record.
// SetUp stores the set anew for every test, and the tests reach the tool through RunCases, or
// through Find when they need their own format or terminal width. Expected names follow from the
// codes and notes, so adding a plant or changing a code can alter many cases at once.
constexpr int kClass = 4, kHeight = 6, kFlower = 13, kZone = 18, kLight = 22, kInsect = 25;

// Class: 1 Tree, 2 Shrub, 3 Groundcover. Height: 1 Under 1 foot, 2 1-3
// feet, 3 4-7 feet, 4 8-12 feet, 5 13-17 feet, 9 38-47 feet. Flower Color:
// 1 White, 3 Light Pink, 4 Dark Pink, 5 Red, 14 Violet. Light: 1 Full Sun,
// 2 Half Sun/Shade, 3 Light Shade, 7 Half-Full Shade, 8 Sun to Shade.
// Insect Problems: 1 Resistant, 2 Occasional, 3 Susceptible. Landscape Use:
// 1 Erosion, 4 Minimum Care, 5 Hedge, 6 Screen, 7 Specimen, 9 Border,
// 10 Mass, 12 Shademaker, 13 Foundation, 14 Bankcover.
const std::vector<FixturePlant> kPlants = {
    {"Acer",
     "rubrum",
     "Red maple",
     {{kClass, 1}, {kHeight, 9}, {kFlower, 5}, {kZone, 3}, {kLight, 1}, {kInsect, 2}},
     {12, 7},
     {"Native to wet woods", "Red flowers in early spring"}},
    {"Cornus",
     "florida",
     "Flowering dogwood",
     {{kClass, 1}, {kHeight, 5}, {kFlower, 1}, {kZone, 5}, {kLight, 3}, {kInsect, 3}},
     {7, 9},
     {"Understory tree", "", "Anthracnose in wet springs"}},
    {"Hydrangea",
     "quercifolia",
     "Oakleaf hydrangea",
     {{kClass, 2}, {kHeight, 3}, {kFlower, 1}, {kZone, 5}, {kLight, 2}, {kInsect, 1}},
     {10, 9},
     {"Deer browse the buds", "Red fall color"}},
    {"Kalmia",
     "latifolia",
     "Mountain laurel",
     {{kClass, 2}, {kHeight, 3}, {kFlower, 3}, {kZone, 4}, {kLight, 3}, {kInsect, 2}},
     {7, 13},
     {"Needs acid soil"}},
    {"Rhododendron",
     "catawbiense",
     "Catawba rhododendron",
     {{kClass, 2}, {kHeight, 4}, {kFlower, 14}, {kZone, 4}, {kLight, 7}, {kInsect, 3}},
     {6, 10},
     {"Lace bugs in sun"}},
    {"Spiraea",
     "japonica",
     "Japanese spirea",
     {{kClass, 2}, {kHeight, 2}, {kFlower, 4}, {kZone, 4}, {kLight, 1}, {kInsect, 1}},
     {},
     {"", "Resistant to DEER"}},
    {"Juniperus",
     "horizontalis",
     "Creeping juniper",
     {{kClass, 3}, {kHeight, 1}, {kZone, 3}, {kLight, 1}, {kInsect, 2}},
     {14, 1, 4},
     {"Salt tolerant"}},
    {"Buxus",
     "sempervirens",
     "Common boxwood",
     {{kClass, 2}, {kHeight, 3}, {kZone, 6}, {kLight, 8}, {kInsect, 3}},
     {5, 13},
     {"Deer leave it alone"}},
};
// Deleted before the search: it matches most conditions but is no plant.
const FixturePlant kGone = {"Viburnum",
                            "dentatum",
                            "Arrowwood viburnum",
                            {{kClass, 2}, {kHeight, 3}, {kFlower, 1}, {kZone, 4}, {kLight, 2}},
                            {5, 9},
                            {"Deer resistant"}};

class FindKvwTest : public FindTest {
 protected:
  // The base set-up runs before the set is created and filled. If creating the set fails, the
  // fatal assertion in MakeFixture ends that helper, and GoogleTest then skips the test body, so
  // no case runs on a missing set. The deleted Viburnum is a shrub of zone 4 with "Deer resistant"
  // in its notes: if find read erased records, it would turn up in the cases for Class=Shrub, zone
  // 4..5 and "deer".
  void SetUp() override {
    FindTest::SetUp();
    MakeFixture(kPlants, kGone);
  }
};

// Range ends are choices of the list and may stand in either order, so "5..4" finds the same
// plants as "4..5". Only two dots make a range: the hyphens in "1-3 feet" and "#6/-10 to 0 f"
// belong to the choice. A comma joins alternatives, so "..1-3 feet,38-47 feet" is codes 1 to 2 or
// code 9: Juniperus, Spiraea and Acer. Excluding all five flower colors used here leaves Buxus and
// Juniperus, which have none.
TEST_F(FindKvwTest, EachKindOfCondition) {
  // All words must be found in the same plant: "deer" and "salt" each occur in the notes, but in
  // different plants, hence status 1. Names are searched with genus and species joined by a blank,
  // so "s sem" spans the end of Buxus and the start of sempervirens. In the case of conditions
  // together, zone 1..5 drops Buxus at 6, and the light drops Rhododendron at 7 and Spiraea at 1;
  // Hydrangea and Kalmia pass the rest.
  RunCases({
      {"one choice",
       {"--where", "Class=Shrub"},
       0,
       "Buxus sempervirens\nHydrangea quercifolia\nKalmia latifolia\nRhododendron catawbiense\n"
       "Spiraea japonica\n"},
      {"one of several",
       {"--where", "flower color=white,light pink"},
       0,
       "Cornus florida\nHydrangea quercifolia\nKalmia latifolia\n"},
      {"a range of texts in the list's order",
       {"--where", "mature height=4-7 feet..13-17 feet"},
       0,
       "Buxus sempervirens\nCornus florida\nHydrangea quercifolia\nKalmia latifolia\n"
       "Rhododendron catawbiense\n"},
      {"a range of codes",
       {"--where", "hardiness zone=4..5"},
       0,
       "Cornus florida\nHydrangea quercifolia\nKalmia latifolia\nRhododendron catawbiense\n"
       "Spiraea japonica\n"},
      {"a range written backwards",
       {"--where", "hardiness zone=5..4"},
       0,
       "Cornus florida\nHydrangea quercifolia\nKalmia latifolia\nRhododendron catawbiense\n"
       "Spiraea japonica\n"},
      {"a range from the first choice",
       {"--where", "hardiness zone=..3"},
       0,
       "Acer rubrum\nJuniperus horizontalis\n"},
      {"a range to the last choice",
       {"--where", "hardiness zone=#6/-10 to 0 f.."},
       0,
       "Buxus sempervirens\n"},
      {"a range and a value",
       {"--where", "mature height=..1-3 feet,38-47 feet"},
       0,
       "Acer rubrum\nJuniperus horizontalis\nSpiraea japonica\n"},
      {"an exclusion",
       {"--where", "insect problems!=susceptible"},
       0,
       "Acer rubrum\nHydrangea quercifolia\nJuniperus horizontalis\nKalmia latifolia\n"
       "Spiraea japonica\n"},
      {"an exclusion keeps plants with no choice",
       {"--where", "flower color!=white,light pink,dark pink,red,violet"},
       0,
       "Buxus sempervirens\nJuniperus horizontalis\n"},
      {"No Choice is a value",
       {"--where", "flower color=no choice"},
       0,
       "Buxus sempervirens\nJuniperus horizontalis\n"},
      {"a use in any slot",
       {"--where", "landscape use=border"},
       0,
       "Cornus florida\nHydrangea quercifolia\n"},
      {"one of several uses, in a third slot",
       {"--where", "landscape use=hedge,minimum care"},
       0,
       "Buxus sempervirens\nJuniperus horizontalis\n"},
      {"none of the uses; a plant without uses has none of them",
       {"--where", "landscape use!=specimen,mass"},
       0,
       "Buxus sempervirens\nJuniperus horizontalis\nSpiraea japonica\n"},
      {"no use at all", {"--where", "landscape use=no choice"}, 0, "Spiraea japonica\n"},
      {"a word in any note, in any case",
       {"--notes", "deer"},
       0,
       "Buxus sempervirens\nHydrangea quercifolia\nSpiraea japonica\n"},
      {"every word, in any order", {"--notes", "deer", "RESISTANT"}, 0, "Spiraea japonica\n"},
      {"words in one argument", {"--notes", "red spring"}, 0, "Acer rubrum\n"},
      {"a word that is in no note", {"--notes", "deer", "salt"}, 1, ""},
      {"text in the common name", {"--name", "MAPLE"}, 0, "Acer rubrum\n"},
      {"text in the scientific name, across genus and species",
       {"--name", "s sem"},
       0,
       "Buxus sempervirens\n"},
      {"text in either name", {"--name", "rhodo"}, 0, "Rhododendron catawbiense\n"},
      {"conditions together",
       {"--where", "class=shrub", "--where", "zone=1..5", "--where", "light=half sun,light shade",
        "--where", "flower color=white,off white,light pink,dark pink", "--where",
        "insect!=susceptible"},
       0,
       "Hydrangea quercifolia\nKalmia latifolia\n"},
      {"no plant at all", {"--where", "class=vine"}, 1, ""},
      {"no condition is every plant",
       {},
       0,
       "Acer rubrum\nBuxus sempervirens\nCornus florida\nHydrangea quercifolia\n"
       "Juniperus horizontalis\nKalmia latifolia\nRhododendron catawbiense\nSpiraea japonica\n"},
  });
}

// A label or choice may be shortened to its start or to the start of one of its words, as long as
// one candidate remains. "flower c" is enough to tell Flower Color from Flower Bloom Time, and
// "half s" to tell Half Sun/Shade from Half-Full Shade. An exact label wins: "type" is Type and
// not Soil Type, and the status is 1 only because no plant here has that field set.
TEST_F(FindKvwTest, PrefixesOfLabelsAndChoices) {
  // Errors expect status 2, no output and one exact message, which RunCases puts after the tool's
  // name. The messages spell out the labels or choices in list order, so a change to those lists
  // changes the expected text here as well. A number is taken as a code and checked against the
  // list, which is why 11 is refused for a zone with codes 0 to 10.
  RunCases({
      {"a word of a label", {"--where", "zone=3"}, 0, "Acer rubrum\nJuniperus horizontalis\n"},
      {"the start of a label and of a choice",
       {"--where", "flower c=viol"},
       0,
       "Rhododendron catawbiense\n"},
      {"the start of a choice before its words",
       {"--where", "light=half s"},
       0,
       "Hydrangea quercifolia\n"},
      {"a word of a choice", {"--where", "height=foot"}, 0, "Juniperus horizontalis\n"},
      {"a label exactly, though it begins another", {"--where", "type=deciduous"}, 1, ""},
      {"a choice exactly, though it begins others",
       {"--where", "flower color=red"},
       0,
       "Acer rubrum\n"},
      {"an ambiguous label",
       {"--where", "color=white"},
       2,
       "",
       "\"color\" could be any of Summer Leaf Color, Fall Leaf Color, Flower Color, Fruit Color, "
       "Bark Color"},
      {"an ambiguous choice",
       {"--where", "flower color=pink"},
       2,
       "",
       "\"pink\" could be any of Light Pink, Dark Pink (Flower Color)"},
      {"an ambiguous start of a choice",
       {"--where", "light=half"},
       2,
       "",
       "\"half\" could be any of Half Sun/Shade, Half-Full Shade (Light Conditions)"},
      {"an unknown choice",
       {"--where", "growth rate=quick"},
       2,
       "",
       "\"quick\" is not a choice of Growth Rate; the choices are No Choice, Slow, Medium, Fast"},
      {"a code past the list",
       {"--where", "zone=11"},
       2,
       "",
       "\"11\" is no code of Hardiness Zone, whose codes are 0 to 10"},
      {"an unknown label",
       {"--where", "colour=white"},
       2,
       "",
       "no criterion is called \"colour\"; the criteria are Class, Type, Mature Height, Mature "
       "Spread, Growth Habit, Density, Texture, Summer Leaf Color, Fall Leaf Color, Flower "
       "Color, Flower Bloom Time, Fruit Color, Bark Color, Bark Texture, Hardiness Zone, Soil "
       "Type, Soil Moisture, Soil pH, Light Conditions, Growth Rate, Fertility Needs, Insect "
       "Problems, Disease Problems, Landscape Use"},
      {"a label without choices",
       {"--where", "genus=acer"},
       2,
       "",
       "Genus has no choices; --name finds text in the names, --notes words in the notes"},
  });
}

// By scientific name Acer would come first; here it stands sixth, because "Red maple" is sorted
// under maple, after laurel and before rhododendron. Sorting by the whole common name would start
// with "Catawba rhododendron" instead. The options are given as separate arguments rather than
// with an equals sign.
TEST_F(FindKvwTest, TheCommonOrderIsTheNounsFirst) {
  const ToolRun r = Find({"--sort", "common", "--format", "names"});
  EXPECT_EQ(r.status, 0);
  // Boxwood, dogwood, hydrangea, juniper, laurel, maple, rhododendron, spirea.
  EXPECT_EQ(r.out,
            "Buxus sempervirens\nCornus florida\nHydrangea quercifolia\nJuniperus horizontalis\n"
            "Kalmia latifolia\nAcer rubrum\nRhododendron catawbiense\nSpiraea japonica\n");
}

TEST_F(FindKvwTest, TheTableShowsTheNamesAndTheCriteriaAsked) {
  UtilTerminal terminal{true, 100};
  // Kalmia, Rhododendron and Spiraea are the shrubs of zone 4, and Rhododendron drops out because
  // its first use is Screen. A criterion asked for by exclusion gets a column too. The columns
  // need 71 characters and five gaps of two, 81 in all, so nothing is cut at 100. Spiraea has no
  // uses, and its row ends after the zone without trailing blanks.
  ToolRun r =
      Find({"--where", "class=shrub", "--where", "zone=4", "--where", "use!=screen"}, terminal);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "Genus    Species    Name             Class  Hardiness Zone   Landscape Use\n"
            "-------  ---------  ---------------  -----  ---------------  --------------------\n"
            "Kalmia   latifolia  Mountain laurel  Shrub  #4/-30 to -20 F  Specimen; Foundation\n"
            "Spiraea  japonica   Japanese spirea  Shrub  #4/-30 to -20 F\n");
  // In 60 columns the widest columns give way and show where they were cut.
  terminal.columns = 60;
  r = Find({"--where", "class=shrub", "--where", "zone=4", "--where", "use!=screen"}, terminal);
  // The same rows now have 50 characters for the columns, since the gaps still take 10 of the 60.
  // Name shrinks from 15 to 9, the zone from 15 to 10 and the uses from 20 to 10, while Genus,
  // Species and Class keep their widths. The ellipsis counts as one column, though it takes
  // several bytes in UTF-8, and headings are cut in the same way as values.
  EXPECT_EQ(r.out,
            "Genus    Species    Name       Class  Hardiness\u2026  Landscape\u2026\n"
            "-------  ---------  ---------  -----  ----------  ----------\n"
            "Kalmia   latifolia  Mountain\u2026  Shrub  #4/-30 to\u2026  Specimen;\u2026\n"
            "Spiraea  japonica   Japanese\u2026  Shrub  #4/-30 to\u2026\n");
  // None found: a word to the person, nothing on the page.
  r = Find({"--where", "class=vine"}, terminal);
  // Status 1 tells an empty result from a condition that could not be read, which gives 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The message goes to standard error and names the set. The cases in RunCases that find nothing
  // expect no message at all, because they run with the default terminal settings; only this run,
  // with a terminal given, expects one.
  EXPECT_EQ(r.err, UtilName() + ": no plant of " + Name("SET") + " meets every condition\n");
}

}  // namespace
}  // namespace kv::exchange_test
