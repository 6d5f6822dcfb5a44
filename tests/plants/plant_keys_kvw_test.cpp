#include <gtest/gtest.h>

#include <string>

#include "plants/plant_keys.hpp"

namespace kv {
namespace {

std::string B(int n) { return std::string(n, ' '); }

TEST(MakeSciKeyKvwTest, SpeciesStartsAtCharacterSixteen) {
  struct Case {
    const char* genus;
    const char* species;
    std::string key;
  };
  const Case cases[] = {
      {"Acer", "rubrum", "ACER" + B(11) + "RUBRUM"},
      // A full genus gets no blanks; a full species then gives 35 characters.
      {"Pseudotsugaxxxx", "abcdefghijklmnopqrst", "PSEUDOTSUGAXXXXABCDEFGHIJKLMNOPQRST"},
      // A genus alone (the shape of a search key) is padded to 15.
      {"Quercus", "", "QUERCUS" + B(8)},
      {"", "alba", B(15) + "ALBA"},
  };
  for (const Case& c : cases) {
    PlantRec rec;
    rec.Genus = c.genus;
    rec.Species = c.species;
    EXPECT_EQ(MakeSciKey(rec).view(), c.key) << c.genus << " " << c.species;
  }
}

TEST(MakeSciKeyKvwTest, KeyIgnoresTheCommonName) {
  PlantRec a, b;
  a.Genus = b.Genus = "Acer";
  a.Species = b.Species = "rubrum";
  a.CommonName = "Red Maple";
  b.CommonName = "Swamp Maple";
  EXPECT_EQ(MakeSciKey(a), MakeSciKey(b));
}

TEST(MakeComKeyKvwTest, LongNameIsCutToTheCommonNameFieldFirst) {
  // 40 characters; the first 35 end in a blank, so the last word is empty.
  IndexKey key = MakeComKey("Common Southern Highbush Blueberry Plant");
  EXPECT_EQ(key.view(), "COMMON SOUTHERN HIGHBUSH BLUEBERRY ");
}

}  // namespace
}  // namespace kv
