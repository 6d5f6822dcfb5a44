// Code page 437 to UTF-8 and back: the whole table survives the trip, the
// folds of characters the code page lacks, and where a text that cannot be
// converted goes wrong.
#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

// The counter is an int so that it can pass 255 and end the loop. Code 0 stays out of the loop
// because its glyph is the same blank as that of code 32, so the way back gives 32 for both.
TEST(Cp437Test, EveryCodeButZeroComesBackFromItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    const std::optional<std::string> back = Utf8ToCp437(Cp437ToUtf8(byte));
    // An assertion rather than an expectation, since the next check reads the optional, which must
    // not be done when it is empty.
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, byte) << code;
  }
  // Code 0 shows as a blank and comes back as one.
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(std::string(1, '\0'))), " ");
}

TEST(Cp437Test, NationalLettersAndFoldsOfTypographicCharacters) {
  struct Case {
    const char* utf8;
    const char* cp437;
  };
  const Case cases[] = {
      {"Caf\u00e9 \u00fcber Espa\u00f1a",
       "Caf\x82 \x81"
       "ber Espa\xA4"
       "a"},
      {"\u00c9t\u00e9 \u00b0F \u00bd",
       "\x90t\x82 \xF8"
       "F \xAB"},
      {"Abelia \u00d7 grandiflora", "Abelia x grandiflora"},
      {"\u2018Red Sunset\u2019 and \u201cBloodgood\u201d", "'Red Sunset' and \"Bloodgood\""},
      {"\u201aa\u201b \u201eb\u201f", "'a' \"b\""},
      {"4\u20137 feet \u2014 or 8\u201012\u2011\u2012\u2015", "4-7 feet - or 8-12---"},
      {"\u263a\u2193\u2302\u00a0", "\x01\x19\x7F\xFF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> out = Utf8ToCp437(c.utf8);
    ASSERT_TRUE(out.has_value()) << c.utf8;
    EXPECT_EQ(*out, c.cp437) << c.utf8;
  }
}

TEST(Cp437Test, TheFirstProblemIsToldWithItsPlace) {
  using Kind = Cp437Fault::Kind;
  struct Case {
    const char* what;
    std::string utf8;
    Kind kind;
    size_t offset, character;
    // The kind decides which of these two is filled: the code point when the text decodes but has
    // no place in the page, the byte when the UTF-8 itself is broken. The other is 0.
    char32_t code_point;
    uint8_t byte;
  };
  // A broken sequence is reported at its lead byte, even when the fault shows only later: "euro
  // \xE2\x82" ends one byte short, yet the report gives offset 5 and byte E2.
  const Case cases[] = {
      {"a character the code page lacks", "ab\u20ac", Kind::kNotInCodePage, 2, 3, 0x20AC, 0},
      {"counted in characters, not bytes", "\u00e9\u00e9\u20ac", Kind::kNotInCodePage, 4, 3, 0x20AC,
       0},
      {"a tab is a control character", "a\tb", Kind::kNotInCodePage, 1, 2, 0x09, 0},
      {"a line feed too", "a\nb", Kind::kNotInCodePage, 1, 2, 0x0A, 0},
      {"DEL", "\x7F", Kind::kNotInCodePage, 0, 1, 0x7F, 0},
      {"four bytes, valid but not in the page", "x\U0001F600", Kind::kNotInCodePage, 1, 2, 0x1F600,
       0},
      {"Latin-1 text", "caf\xE9 au lait", Kind::kInvalidUtf8, 3, 4, 0, 0xE9},
      {"a stray continuation byte", "\x80", Kind::kInvalidUtf8, 0, 1, 0, 0x80},
      {"an overlong slash", "/\xC0\xAF", Kind::kInvalidUtf8, 1, 2, 0, 0xC0},
      {"an overlong of three bytes", "\xE0\x80\xAF", Kind::kInvalidUtf8, 0, 1, 0, 0xE0},
      {"a surrogate", "ok\xED\xA0\x80", Kind::kInvalidUtf8, 2, 3, 0, 0xED},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Kind::kInvalidUtf8, 0, 1, 0, 0xF4},
      {"a lead byte past F4", "\xF5\x80\x80\x80", Kind::kInvalidUtf8, 0, 1, 0, 0xF5},
      {"cut short at the end", "euro \xE2\x82", Kind::kInvalidUtf8, 5, 6, 0, 0xE2},
      {"a continuation missing inside",
       "\xE2\x82"
       "A",
       Kind::kInvalidUtf8, 0, 1, 0, 0xE2},
  };
  for (const Case& c : cases) {
    Cp437Fault fault;
    EXPECT_FALSE(Utf8ToCp437(c.utf8, &fault).has_value()) << c.what;
    EXPECT_EQ(fault.kind, c.kind) << c.what;
    EXPECT_EQ(fault.offset, c.offset) << c.what;
    EXPECT_EQ(fault.character, c.character) << c.what;
    EXPECT_EQ(fault.code_point, c.code_point) << c.what;
    EXPECT_EQ(fault.byte, c.byte) << c.what;
  }
}

// Names are padded with zeros to four hex digits and grow beyond that when needed: 0x9 gives
// U+0009, while 0x1F600 keeps its five.
TEST(Cp437Test, CodePointsAreNamedTheUsualWay) {
  EXPECT_EQ(CodePointName(0x20AC), "U+20AC");
  EXPECT_EQ(CodePointName(0x9), "U+0009");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace kv
