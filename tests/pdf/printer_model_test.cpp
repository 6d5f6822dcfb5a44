// The printer model: where the characters of a printer stream land on the
// page, in which face, and what the printer skips.
#include "pdf/printer_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kv {
namespace {

using namespace std::string_literals;

// The standard codes as KVW sends them (with their NUL bytes) and as KVG does.
const FaceCodes kKvwCodes{"\033E\0"s, "\033F\0"s, "\0334\0"s, "\0335\0"s};
const FaceCodes kKvgCodes{"\033E", "\033F", "\0334", "\0335"};

// A stream written readably: <B> <b> <I> <i> for the codes, <F> a form feed,
// "\n" CR LF.
std::string Stream(std::string_view readable, const FaceCodes& codes = kKvgCodes) {
  std::string out;
  for (size_t i = 0; i < readable.size(); ++i) {
    const std::string_view tag = readable.substr(i, 3);
    if (tag == "<B>") {
      out += codes.bold_on;
    } else if (tag == "<b>") {
      out += codes.bold_off;
    } else if (tag == "<I>") {
      out += codes.italic_on;
    } else if (tag == "<i>") {
      out += codes.italic_off;
    } else if (tag == "<F>") {
      out += '\f';
    } else {
      out += readable[i] == '\n' ? "\r\n" : std::string(1, readable[i]);
      continue;
    }
    i += 2;
  }
  return out;
}

struct Printout {
  std::vector<PrintedPage> pages;
  SkipCounts skipped;
  size_t most_held = 0;
};

// The pages of a stream fed in pieces of chunk bytes.
Printout Print(std::string_view stream, const FaceCodes& codes = kKvgCodes,
               size_t chunk = std::string_view::npos) {
  Printout out;
  PrinterModel model(codes, [&out](const PrintedPage& page) { out.pages.push_back(page); });
  for (size_t at = 0; at < stream.size(); at += chunk) {
    model.Feed(stream.substr(at, chunk));
    out.most_held = std::max(out.most_held, model.held_bytes());
  }
  model.Finish();
  EXPECT_EQ(model.pages(), static_cast<int64_t>(out.pages.size()));
  out.skipped = model.skipped();
  return out;
}

// The faces of the first strikes of a line, a digit a column, as far as the
// line's last character.
std::string Faces(const PrintedPage& page, int line) {
  const size_t length = page.LineBytes(line).size();
  std::string faces;
  for (size_t c = 0; c < length; ++c) faces += static_cast<char>('0' + page.cells[line][c][0].face);
  return faces;
}

TEST(PrinterModel, TheFaceCodesOfEitherEditionSwitchTheFacesWhereTheyStand) {
  struct Case {
    const char* what;
    FaceCodes codes;
    size_t chunk;
  };
  const Case cases[] = {
      {"KVW codes, whole", kKvwCodes, std::string_view::npos},
      {"KVW codes, a byte at a time", kKvwCodes, 1},
      {"KVW codes, in pieces of two", kKvwCodes, 2},
      {"KVG codes, whole", kKvgCodes, std::string_view::npos},
      {"KVG codes, a byte at a time", kKvgCodes, 1},
  };
  for (const Case& c : cases) {
    const Printout p = Print(Stream("a<B>b<I>c<b>d<i>e\n<I><B>x<i><b>", c.codes), c.codes, c.chunk);
    ASSERT_EQ(p.pages.size(), 1u) << c.what;
    EXPECT_EQ(p.pages[0].LineBytes(0), "abcde") << c.what;
    EXPECT_EQ(Faces(p.pages[0], 0), "01320") << c.what;
    EXPECT_EQ(Faces(p.pages[0], 1), "3") << c.what;
    EXPECT_EQ(p.skipped.escape_sequences, 0) << c.what;
    EXPECT_EQ(p.skipped.control_bytes, 0) << c.what;
    EXPECT_LE(p.most_held, 2u) << c.what;
  }
}

TEST(PrinterModel, OtherCodesAreFollowedAndWhatTheyReplaceIsSkipped) {
  // Bold by double strike (ESC G, ESC H) and italic by two control bytes.
  const FaceCodes changed{"\033G", "\033H", "\x0e", "\x14"};
  Printout p = Print("\033Gx\033Hy\x0ez\x14\033Ew\033F", changed);
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].LineBytes(0), "xyzw");
  EXPECT_EQ(Faces(p.pages[0], 0), "1020");
  EXPECT_EQ(p.skipped.escape_sequences, 2);  // ESC E and ESC F
  // KVG's codes are not KVW's: without the NUL byte they are other sequences.
  p = Print(Stream("<B>x<b>y", kKvgCodes), kKvwCodes);
  EXPECT_EQ(p.pages[0].LineBytes(0), "xy");
  EXPECT_EQ(Faces(p.pages[0], 0), "00");
  EXPECT_EQ(p.skipped.escape_sequences, 2);
  // One code for on and off switches the face over.
  p = Print(
      "a\x02"
      "b\x02"
      "c\x02",
      FaceCodes{"\x02", "\x02", "", ""});
  EXPECT_EQ(Faces(p.pages[0], 0), "010");
}

TEST(PrinterModel, LineEndsAndFormFeedsPlaceTheLinesAndPages) {
  Printout p = Print(Stream("one\ntwo\n\n four<F>next<F>"));
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.pages[0].LineBytes(0), "one");
  EXPECT_EQ(p.pages[0].LineBytes(1), "two");
  EXPECT_EQ(p.pages[0].LineBytes(2), "");
  EXPECT_EQ(p.pages[0].LineBytes(3), " four");
  EXPECT_EQ(p.pages[1].LineBytes(0), "next");
  // KVG sends a line end after each form feed: the page it begins comes out
  // only if something is printed on it.
  p = Print(Stream("x<F>\n"));
  EXPECT_EQ(p.pages.size(), 1u);
  p = Print(Stream("x<F>\ny<F>\n"));
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.pages[1].LineBytes(0), "");
  EXPECT_EQ(p.pages[1].LineBytes(1), "y");
  // A form feed where nothing is touched yet makes no blank page; a page
  // whose paper has moved comes out blank, as a sheet would.
  EXPECT_EQ(Print(Stream("<F><F>x<F><F>")).pages.size(), 1u);
  p = Print(Stream("x<F>\n<F>y"));
  ASSERT_EQ(p.pages.size(), 3u);
  EXPECT_FALSE(p.pages[1].Inked());
  EXPECT_EQ(p.pages[2].LineBytes(0), "y");
  // A stream with nothing printed has no page.
  EXPECT_EQ(Print("").pages.size(), 0u);
  EXPECT_EQ(Print(Stream("   \n\n  \n")).pages.size(), 0u);
}

TEST(PrinterModel, LinesAndPagesThatRunOverGoOnAsOnPaper) {
  std::string lines;
  for (int n = 1; n <= 70; ++n) lines += "L" + std::to_string(n) + "\n";
  Printout p = Print(Stream(lines));
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.pages[0].LineBytes(0), "L1");
  EXPECT_EQ(p.pages[0].LineBytes(65), "L66");
  EXPECT_EQ(p.pages[1].LineBytes(0), "L67");
  EXPECT_EQ(p.pages[1].LineBytes(3), "L70");
  // A page filled to its last line and then fed out makes no blank page.
  lines.clear();
  for (int n = 1; n <= 66; ++n) lines += "L\n";
  EXPECT_EQ(Print(Stream(lines + "<F>")).pages.size(), 1u);

  const std::string long_line = std::string(80, 'x') + "12345";
  p = Print(long_line);
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].LineBytes(0), std::string(80, 'x'));
  EXPECT_EQ(p.pages[0].LineBytes(1), "12345");
}

TEST(PrinterModel, ACarriageReturnStrikesOverTheLine) {
  Printout p = Print("abc\r___\r\nab  \r  cd\r\na\ra\r\nab\bX\r\na\tb");
  ASSERT_EQ(p.pages.size(), 1u);
  const PrintedPage& page = p.pages[0];
  EXPECT_EQ(page.LineBytes(0, 0), "abc");
  EXPECT_EQ(page.LineBytes(0, 1), "___");
  EXPECT_EQ(page.LineBytes(1, 0), "abcd");  // blanks give way to what is struck over them
  EXPECT_EQ(page.LineBytes(1, 1), "");
  EXPECT_EQ(page.LineBytes(2, 1), "");  // the same character twice is one strike
  EXPECT_EQ(page.LineBytes(3, 0), "ab");
  EXPECT_EQ(page.LineBytes(3, 1), " X");         // back space
  EXPECT_EQ(page.LineBytes(4, 0), "a       b");  // tab stops every 8 columns
  // More different strikes on one place than are kept: the first stay.
  p = Print("a\rb\rc\rd\re\rf");
  for (int level = 0; level < kStrikesPerCell; ++level)
    EXPECT_EQ(p.pages[0].LineBytes(0, level), std::string(1, static_cast<char>('a' + level)));
}

TEST(PrinterModel, EscapeSequencesAreSkippedWithTheirParametersAndCounted) {
  struct Case {
    const char* what;
    std::string stream;
    int64_t sequences, controls;
  };
  const Case cases[] = {
      {"underline with a printable parameter", "a\033-1b", 1, 0},
      {"bit image of 3 columns", "a\033K\x03\x00xyzb"s, 1, 0},
      {"24-dot bit image of 2 columns", "a\033*\x27\x02\x00"s + std::string(6, 'x') + "b", 1, 0},
      {"extended command with its data", "a\033(U\x01\x00\x0a"s + "b", 1, 0},
      {"tab stops ended by NUL",
       "a\033B\x08\x10\x00"
       "b"s,
       1, 0},
      {"page length in inches",
       "a\033C\x00\x0b"
       "b"s,
       1, 0},
      {"page length in lines", "a\033CBb", 1, 0},
      {"a command without parameters", "a\033zb", 1, 0},
      {"two sequences in a row",
       "a\033@\033x\x01"
       "b",
       2, 0},
      {"control bytes",
       "a\x01\x0e\x0f\x7f\x00"
       "b"s,
       0, 5},
      {"a sequence cut short by the end", "ab\033", 1, 0},
      {"bit image longer than the stream", "ab\033K\xff\xffxyz", 1, 0},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {std::string_view::npos, size_t{1}}) {
      const Printout p = Print(c.stream, kKvwCodes, chunk);
      ASSERT_EQ(p.pages.size(), 1u) << c.what;
      EXPECT_EQ(p.pages[0].LineBytes(0), "ab") << c.what;
      EXPECT_EQ(p.skipped.escape_sequences, c.sequences) << c.what;
      EXPECT_EQ(p.skipped.control_bytes, c.controls) << c.what;
    }
  }
}

TEST(PrinterModel, CharactersAreCodePage437AndItsHardBlankIsABlank) {
  const Printout p = Print("\x82\xcd\xff!\x80\xfe");
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].LineBytes(0), "\x82\xcd !\x80\xfe");
}

}  // namespace
}  // namespace kv
