// KVG's find, case by case, on eight plants written out by hand: the plants
// each condition should find are written out too, worked from the codes
// below and KVG's lists, not from the code under test.
#include "find_support.hpp"

namespace kv::exchange_test {
namespace {

// Stores a small set of plants, runs the tool's find on it and compares exit status, standard
// output and standard error word for word. The constants are form field numbers that pair with a
// choice code in each plant's list, and MakePlant writes those pairs into a record. SetUp builds
// the set before each test, then RunCases or Find runs the tool on it. The code lists, the plants
// and the expected names depend on each other, so a changed code or note means working out again
// every case that touches it. A field left out counts as No Choice.
constexpr int kType = 5, kHeight = 6, kFlower = 13, kZone = 18, kLight = 22, kDisease = 26;

// Type: 1 Annual, 2 Perennial, 3 Bulb, 4 Grass. Height: 4 8-12 inches,
// 5 1 foot, 6 1.5 feet, 7 2 feet, 9 3 feet, 13 5 feet. Flower Color:
// 1 White, 2 Pink, 3 Red, 11 Blue, 12 Blue-Violet, 13 Violet, 14 Red-Violet.
// Light: 1 Full Sun, 2 Half Sun-Shade, 3 Light Shade, 7 Half-Full Shade,
// 9 Sun or Lt Shade. Disease Problems: 1 No Major, 2 Few, 3 Occasional,
// 4 Susceptible, 5 Resistant. Uses: 1 Borders, 2 Mass Planting, 6 Edging,
// 7 Containers, 8 Cut Flowers, 11 Wild Flowers, 12 Minimum Care,
// 13 Naturalization.
const std::vector<FixturePlant> kPlants = {
    {"Hosta",
     "sieboldiana",
     "Siebold hosta",
     {{kType, 2}, {kHeight, 9}, {kFlower, 1}, {kZone, 3}, {kLight, 7}, {kDisease, 2}},
     {2, 6},
     {"Slugs eat the leaves", "Deer browse it"}},
    {"Pulmonaria",
     "saccharata",
     "Lungwort",
     {{kType, 2}, {kHeight, 5}, {kFlower, 11}, {kZone, 4}, {kLight, 3}, {kDisease, 3}},
     {6},
     {"Mildew in dry summers"}},
    {"Digitalis",
     "purpurea",
     "Common foxglove",
     {{kType, 2}, {kHeight, 13}, {kFlower, 14}, {kZone, 4}, {kLight, 2}, {kDisease, 2}},
     {1, 8},
     {"Poisonous", "", "Self-sows"}},
    {"Salvia",
     "nemorosa",
     "Woodland sage",
     {{kType, 2}, {kHeight, 7}, {kFlower, 12}, {kZone, 5}, {kLight, 1}, {kDisease, 1}},
     {1, 12},
     {"Deer resistant"}},
    {"Petunia",
     "x hybrida",
     "Garden petunia",
     {{kType, 1}, {kHeight, 4}, {kFlower, 2}, {kLight, 1}, {kDisease, 4}},
     {7},
     {}},
    {"Tulipa",
     "gesneriana",
     "Garden tulip",
     {{kType, 3}, {kHeight, 6}, {kFlower, 3}, {kZone, 4}, {kLight, 9}, {kDisease, 4}},
     {},
     {"Plant in fall"}},
    {"Festuca",
     "glauca",
     "Blue fescue",
     {{kType, 4}, {kHeight, 4}, {kZone, 4}, {kLight, 1}, {kDisease, 5}},
     {6, 2, 12},
     {"Drought tolerant"}},
    {"Aquilegia",
     "canadensis",
     "Wild columbine",
     {{kType, 2}, {kHeight, 7}, {kFlower, 13}, {kZone, 3}, {kLight, 2}, {kDisease, 3}},
     {11, 13},
     {"Hummingbirds", "Resists deer"}},
};
// Deleted before the search: it matches most conditions but is no plant.
const FixturePlant kGone = {"Phlox",
                            "paniculata",
                            "Garden phlox",
                            {{kType, 2}, {kHeight, 9}, {kFlower, 2}, {kZone, 4}, {kLight, 3}},
                            {1},
                            {"Deer resistant"}};

class FindKvgTest : public FindTest {
 protected:
  // The base set-up has to come first, since MakeFixture creates the set's files and stores
  // records in them. The plants are stored with Hosta first, yet the cases expect Aquilegia first,
  // so the order of names comes from the tool and not from the file. If the deleted Phlox were
  // still found, it would show up under Type=Perennial and under the notes "deer resistant".
  void SetUp() override {
    FindTest::SetUp();
    MakeFixture(kPlants, kGone);
  }
};

// RunCases adds "--format names", so each expected output is one scientific name a line, in
// alphabetical order. Ranges go by code: "8-12 inches..2 feet" is codes 4 to 7, which leaves out
// Hosta at 9 and Digitalis at 13. Petunia has no zone, so "..3" passes it by and only "no choice"
// finds it. An exclusion of uses drops a plant if any slot holds one of them; Tulipa, with no
// uses, stays. Words in notes match as parts: "resist" finds "Resists deer", but "resistant" does
// not.
TEST_F(FindKvgTest, EachKindOfCondition) {
  // In the case of conditions together each one narrows the rest: five plants are perennial, zone
  // 4..6 drops Hosta and Aquilegia, the light drops Salvia with code 1, and the flower color drops
  // Digitalis with code 14, which leaves Pulmonaria.
  RunCases({
      {"one choice",
       {"--where", "Type=Perennial"},
       0,
       "Aquilegia canadensis\nDigitalis purpurea\nHosta sieboldiana\nPulmonaria saccharata\n"
       "Salvia nemorosa\n"},
      {"one of several",
       {"--where", "flower color=blue,blue-violet,violet"},
       0,
       "Aquilegia canadensis\nPulmonaria saccharata\nSalvia nemorosa\n"},
      {"a range of texts in the list's order",
       {"--where", "mature height=8-12 inches..2 feet"},
       0,
       "Aquilegia canadensis\nFestuca glauca\nPetunia x hybrida\nPulmonaria saccharata\n"
       "Salvia nemorosa\nTulipa gesneriana\n"},
      {"a range of codes",
       {"--where", "hardiness zone=4..5"},
       0,
       "Digitalis purpurea\nFestuca glauca\nPulmonaria saccharata\nSalvia nemorosa\n"
       "Tulipa gesneriana\n"},
      {"an open range leaves No Choice out",
       {"--where", "zone=..3"},
       0,
       "Aquilegia canadensis\nHosta sieboldiana\n"},
      {"No Choice is a value", {"--where", "zone=no choice"}, 0, "Petunia x hybrida\n"},
      {"an exclusion of two",
       {"--where", "disease problems!=susceptible,occasional"},
       0,
       "Digitalis purpurea\nFestuca glauca\nHosta sieboldiana\nSalvia nemorosa\n"},
      {"a use in any slot",
       {"--where", "uses=edging"},
       0,
       "Festuca glauca\nHosta sieboldiana\nPulmonaria saccharata\n"},
      {"one of several uses, in a third slot",
       {"--where", "uses=minimum care,cut flowers"},
       0,
       "Digitalis purpurea\nFestuca glauca\nSalvia nemorosa\n"},
      {"none of the uses",
       {"--where", "uses!=edging,containers"},
       0,
       "Aquilegia canadensis\nDigitalis purpurea\nSalvia nemorosa\nTulipa gesneriana\n"},
      {"no use at all", {"--where", "uses=no choice"}, 0, "Tulipa gesneriana\n"},
      {"a word in any note",
       {"--notes", "DEER"},
       0,
       "Aquilegia canadensis\nHosta sieboldiana\nSalvia nemorosa\n"},
      {"every word, as parts of words",
       {"--notes", "deer resist"},
       0,
       "Aquilegia canadensis\nSalvia nemorosa\n"},
      {"every word", {"--notes", "deer", "resistant"}, 0, "Salvia nemorosa\n"},
      {"text in the scientific name", {"--name", "x hybrida"}, 0, "Petunia x hybrida\n"},
      {"text in the common names",
       {"--name", "garden"},
       0,
       "Petunia x hybrida\nTulipa gesneriana\n"},
      {"conditions together",
       {"--where", "type=perennial", "--where", "zone=4..6", "--where",
        "light=half sun,light shade,half-full", "--where", "flower color=blue,blue-violet,violet",
        "--where", "disease!=susceptible"},
       0,
       "Pulmonaria saccharata\n"},
      {"no plant at all", {"--where", "class=woody"}, 1, ""},
  });
}

// Status 1 means the condition was understood but no plant meets it; status 2 means it could not
// be resolved, and then the message is checked too. That is why "soil ph=neutral (7.0)" expects 1:
// the text is accepted as a choice, though no plant here has a soil pH. An exact choice wins over
// others that contain it, so "violet" finds Aquilegia with code 13 and not Salvia, whose code 12
// is Blue-Violet. Without an exact match, several candidates are an error that lists them all in
// list order.
TEST_F(FindKvgTest, PrefixesOfLabelsAndChoices) {
  RunCases({
      {"the start of a choice", {"--where", "type=bu"}, 0, "Tulipa gesneriana\n"},
      {"the start of a choice of words", {"--where", "light=sun or"}, 0, "Tulipa gesneriana\n"},
      {"a word of a choice", {"--where", "disease=major"}, 0, "Salvia nemorosa\n"},
      {"a choice exactly, though others hold its word",
       {"--where", "flower color=violet"},
       0,
       "Aquilegia canadensis\n"},
      {"inner blanks as one", {"--where", "soil ph=neutral (7.0)"}, 1, ""},
      {"an ambiguous label",
       {"--where", "foliage=fine"},
       2,
       "",
       "\"foliage\" could be any of Foliage Density, Foliage Texture, Foliage Color"},
      {"an ambiguous word of a label",
       {"--where", "form=mat"},
       2,
       "",
       "\"form\" could be any of Plant Form, Flower Form"},
      {"an ambiguous start of a choice",
       {"--where", "light=half"},
       2,
       "",
       "\"half\" could be any of Half Sun-Shade, Half-Full Shade (Light Conditions)"},
      {"an ambiguous word of a choice",
       {"--where", "height=inch"},
       2,
       "",
       "\"inch\" could be any of Under 1 inch, 1-3 inches, 4-7 inches, 8-12 inches "
       "(Mature Height)"},
      {"a label without choices",
       {"--where", "common name=tulip"},
       2,
       "",
       "Common Name has no choices; --name finds text in the names, --notes words in the notes"},
  });
}

// With no condition all eight plants are listed, so only the order is at stake. "Wild columbine"
// comes first although "Wild" would sort last, and "Garden petunia" and "Garden tulip" are parted
// by "Woodland sage". The option is written here with an equals sign.
TEST_F(FindKvgTest, TheCommonOrderIsTheNounsFirst) {
  const ToolRun r = Find({"--sort=common", "--format=names"});
  EXPECT_EQ(r.status, 0);
  // Columbine, fescue, foxglove, hosta, lungwort, petunia, sage, tulip.
  EXPECT_EQ(r.out,
            "Aquilegia canadensis\nFestuca glauca\nDigitalis purpurea\nHosta sieboldiana\n"
            "Pulmonaria saccharata\nPetunia x hybrida\nSalvia nemorosa\nTulipa gesneriana\n");
}

TEST_F(FindKvgTest, TheTableShowsTheNamesAndTheCriteriaAsked) {
  // The columns are 21, 13, 35 and 9 wide with two blanks between them: 78 + 6 = 84. One column
  // less and the table would no longer fit uncut. The criteria follow the order of the conditions,
  // Uses before Type, and a plant's uses are shown in slot order, including those not asked for.
  const ToolRun r = Find({"--where", "uses=edging", "--where", "type=grass,perennial"},
                         UtilTerminal{true, 84});  // just wide enough
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "Scientific Name        Common Name    Uses                                 Type\n"
      "---------------------  -------------  -----------------------------------  ---------\n"
      "Festuca glauca         Blue fescue    Edging; Mass Planting; Minimum Care  Grass\n"
      "Hosta sieboldiana      Siebold hosta  Mass Planting; Edging                Perennial\n"
      "Pulmonaria saccharata  Lungwort       Edging                               Perennial\n");
}

}  // namespace
}  // namespace kv::exchange_test
