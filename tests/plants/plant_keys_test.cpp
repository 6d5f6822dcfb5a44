#include "plants/plant_keys.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kv {
namespace {

std::string B(int n) { return std::string(n, ' '); }

// Index keys compare byte by byte, as unsigned characters.
bool KeyLess(const IndexKey& a, const IndexKey& b) {
  return std::lexicographical_compare(
      a.view().begin(), a.view().end(), b.view().begin(), b.view().end(),
      [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

TEST(MakeComKeyTest, LastWordFirstThenBlanksThenLeadingWords) {
  struct Case {
    const char* name;
    std::string key;
  };
  const Case cases[] = {
      {"Red Maple", "MAPLE" + B(26) + "RED "},
      {"Maple", "MAPLE" + B(30)},
      {"Japanese Red Maple", "MAPLE" + B(17) + "JAPANESE RED "},
      // A blank in position 1 is not a split point.
      {" Maple", " MAPLE" + B(29)},
      // A trailing blank leaves an empty last word: the key starts with blanks.
      {"Red Maple ", B(25) + "RED MAPLE "},
      {"", B(35)},
      {"x", "X" + B(34)},
      // Only letters a to z change case.
      {"white ash 2", "2" + B(24) + "WHITE ASH "},
  };
  for (const Case& c : cases) {
    IndexKey key = MakeComKey(c.name);
    EXPECT_EQ(key.view(), c.key) << "name \"" << c.name << "\"";
  }
}

TEST(MakeComKeyTest, MaplesOrderByLastWordThenByLengthOfLeadingWords) {
  const char* in_order[] = {"Maple", "Red Maple", "Sugar Maple", "Norway Maple", "Oak", "Red Oak"};
  for (size_t i = 0; i + 1 < std::size(in_order); ++i) {
    EXPECT_TRUE(KeyLess(MakeComKey(in_order[i]), MakeComKey(in_order[i + 1])))
        << in_order[i] << " should come before " << in_order[i + 1] << ": \""
        << MakeComKey(in_order[i]).view() << "\" vs \"" << MakeComKey(in_order[i + 1]).view()
        << "\"";
  }
}

}  // namespace
}  // namespace kv
