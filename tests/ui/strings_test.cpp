/*
 * Checks the case helpers and RepeatChar against fixed strings, including the 80-character limit
 * on results and counts of zero or less.
 */
#include "ui/strings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

TEST(StringsTest, CaseChangesTouchOnlyTheLettersAToZ) {
  // 132 is a-umlaut and 142 A-umlaut in code page 437: left alone.
  const std::string national = "\x84\x8E";
  // Capitalise raises just the first character and lowers the rest, so text that starts with a
  // byte outside A to Z gets no capital: the national row ends in "bc".
  struct {
    std::string in, upper, lower, capitalised;
  } const cases[] = {
      {"SMITH", "SMITH", "smith", "Smith"},
      {"quercus rubra", "QUERCUS RUBRA", "quercus rubra", "Quercus rubra"},
      {"@[`{", "@[`{", "@[`{", "@[`{"},  // the neighbours of the letters
      {national + "Bc", national + "BC", national + "bc", national + "bc"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperCase(c.in), c.upper) << c.in;
    EXPECT_EQ(LowerCase(c.in), c.lower) << c.in;
    EXPECT_EQ(Capitalise(c.in), c.capitalised) << c.in;
  }
}

TEST(StringsTest, ResultsAreCutToEightyCharacters) {
  std::string long_text(100, 'a');
  EXPECT_EQ(UpperCase(long_text), std::string(80, 'A'));
  // 81 is the shortest input that gets cut; it loses one character.
  EXPECT_EQ(LowerCase(std::string(81, 'B')), std::string(80, 'b'));
  EXPECT_EQ(Capitalise(long_text), "A" + std::string(79, 'a'));
  EXPECT_EQ(RepeatChar('-', 100), std::string(80, '-'));
}

TEST(StringsTest, RepeatCharCounts) {
  EXPECT_EQ(RepeatChar('_', -3), "");
  EXPECT_EQ(RepeatChar('_', 0), "");
  EXPECT_EQ(RepeatChar('_', 3), "___");
}

}  // namespace
}  // namespace kv
