// The PDF of a printout, read back with poppler: the printer's page on the
// paper chosen, each face in its font, every character of the code page as
// text in its column, and a document written as the stream is read.
#include "pdf/printout_pdf.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "support/poppler.hpp"

namespace kv {
namespace {

namespace fs = std::filesystem;

const FaceCodes kCodes{"\033E", "\033F", "\0334", "\0335"};

class PrintoutPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kv-pdf-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // The PDF of a stream, in a file of the test's directory.
  std::string Render(const std::string& stream, Paper paper = Paper::kLetter) {
    const std::string path = (dir_ / "out.pdf").string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    PrintoutSettings settings{kCodes, paper, "Test printout", "printout_pdf_test"};
    PrintoutPdf pdf(settings, [&out](std::string_view bytes) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      return static_cast<bool>(out);
    });
    EXPECT_TRUE(pdf.Feed(stream)) << pdf.error();
    EXPECT_TRUE(pdf.Finish()) << pdf.error();
    out.close();
    return path;
  }

  fs::path dir_;
};

struct Box {
  double x_min, y_min, x_max, y_max;
};

// Where pdftotext finds a word on page 1, in points from the top left.
Box WordBox(const std::string& pdf, const std::string& word) {
  const std::string html =
      poppler::Run("pdftotext", "-bbox -f 1 -l 1 " + poppler::Quote(pdf) + " -");
  const std::string number = "(-?[0-9.]+)";
  const std::regex pattern("<word xMin=\"" + number + "\" yMin=\"" + number + "\" xMax=\"" +
                           number + "\" yMax=\"" + number + "\">" + word + "</word>");
  std::smatch m;
  if (!std::regex_search(html, m, pattern)) {
    ADD_FAILURE() << "no word " << word << " in\n" << html;
    return {};
  }
  return {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
}

TEST_F(PrintoutPdfTest, APageIsEightyColumnsBySixtySixLinesCentredOnThePaper) {
  // TOP in columns 1-3 of line 1, END in columns 78-80 of line 66.
  const std::string stream = "TOP" + std::string(65, '\n') + std::string(77, ' ') + "END";
  struct Case {
    Paper paper;
    const char* size;
    double width, height;  // points
  };
  const Case cases[] = {
      {Paper::kLetter, "612 x 792 pts (letter)", 612, 792},
      {Paper::kA4, "595.276 x 841.89 pts (A4)", 595.276, 841.89},
  };
  for (const Case& c : cases) {
    const std::string pdf = Render(stream, c.paper);
    EXPECT_EQ(poppler::Info(pdf, "Page size"), c.size);
    // 10 characters and 6 lines an inch; the 8 by 11 inches in the middle.
    const double left = (c.width - 576) / 2, top = (c.height - 792) / 2;
    const Box first = WordBox(pdf, "TOP"), last = WordBox(pdf, "END");
    EXPECT_NEAR(first.x_min, left, 0.5) << c.size;
    EXPECT_NEAR(first.x_max, left + 3 * 7.2, 0.5) << c.size;
    EXPECT_NEAR(last.x_min, left + 77 * 7.2, 0.5) << c.size;
    EXPECT_NEAR(last.x_max, left + 80 * 7.2, 0.5) << c.size;
    // Each word sits within its line's sixth of an inch.
    const double first_middle = (first.y_min + first.y_max) / 2;
    const double last_middle = (last.y_min + last.y_max) / 2;
    EXPECT_GT(first_middle, top) << c.size;
    EXPECT_LT(first_middle, top + 12) << c.size;
    EXPECT_GT(last_middle, top + 65 * 12) << c.size;
    EXPECT_LT(last_middle, top + 66 * 12) << c.size;
  }
}

TEST_F(PrintoutPdfTest, EachFaceIsDrawnInItsOwnFontExactlyWhereTheStreamSwitchesIt) {
  const std::string stream =
      "plain text\f"
      "\033Ebold\033F\f"
      "\0334italic\0335\f"
      "\033E\0334both\0335\033F\f"
      "plain \033Ebold\033F plain\r\n\033E   \033F\f";
  const std::string pdf = Render(stream);
  ASSERT_EQ(poppler::PageCount(pdf), 5);
  using Fonts = std::set<std::string>;
  const Fonts expected[] = {
      {"DejaVuSansMono"},
      {"DejaVuSansMono-Bold"},
      {"DejaVuSansMono-Oblique"},
      {"DejaVuSansMono-BoldOblique"},
      // Blanks in bold draw nothing, so they bring no font.
      {"DejaVuSansMono", "DejaVuSansMono-Bold"},
  };
  const std::vector<std::string> texts[] = {
      {"plain text"}, {"bold"}, {"italic"}, {"both"}, {"plain bold plain"}};
  for (int page = 1; page <= 5; ++page) {
    EXPECT_EQ(poppler::PageFonts(pdf, page), expected[page - 1]) << "page " << page;
    EXPECT_EQ(poppler::PageText(pdf, page), texts[page - 1]) << "page " << page;
  }
}

TEST_F(PrintoutPdfTest, EveryCharacterOfTheCodePageIsTextInItsColumn) {
  std::string stream;
  std::vector<std::string> expected;
  for (int row = 0; row < 7; ++row) {
    std::string line = "|";
    for (int code = 32 + row * 32; code < 64 + row * 32; ++code)
      line += code == 127 ? '.' : static_cast<char>(code);  // 127 is a control code
    line += "|";
    stream += line + "\r\n";
    std::string text = Cp437ToUtf8(line);
    // The hard blank prints as a blank.
    const std::string hard_blank = "\u00a0";
    for (size_t at; (at = text.find(hard_blank)) != std::string::npos;) text.replace(at, 2, " ");
    expected.push_back(text);
  }
  const std::string pdf = Render(stream);
  const std::vector<std::string> text = poppler::PageText(pdf, 1);
  EXPECT_EQ(text, expected);
  // National and box-drawing characters, spelled out.
  ASSERT_EQ(text.size(), 7u);
  EXPECT_EQ(text[3].substr(0, 7), "|\u00c7\u00fc\u00e9");
  EXPECT_EQ(text[4].substr(text[4].find("\u2591"), 15), "\u2591\u2592\u2593\u2502\u2524");
}

TEST_F(PrintoutPdfTest, AStreamWithoutAPageWritesNothing) {
  size_t written = 0;
  PrintoutPdf pdf(PrintoutSettings{kCodes, Paper::kLetter, "t", "c"},
                  [&written](std::string_view bytes) {
                    written += bytes.size();
                    return true;
                  });
  // Codes, form feeds and returns move no paper.
  EXPECT_TRUE(pdf.Feed("\033E\033F\f\f\r"));
  EXPECT_TRUE(pdf.Finish());
  EXPECT_EQ(pdf.pages(), 0);
  EXPECT_EQ(written, 0u);
}

TEST_F(PrintoutPdfTest, AFailedWriteStopsTheDocumentWithItsReason) {
  size_t room = 3000;
  PrintoutPdf pdf(PrintoutSettings{kCodes, Paper::kLetter, "t", "c"},
                  [&room](std::string_view bytes) {
                    if (bytes.size() > room) return false;
                    room -= bytes.size();
                    return true;
                  });
  std::string page;
  for (int line = 0; line < 60; ++line) page += std::string(79, 'a' + line % 26) + "\r\n";
  page += "\f";
  bool fed = true;
  for (int n = 0; n < 20 && fed; ++n) fed = pdf.Feed(page);
  const bool finished = fed && pdf.Finish();
  EXPECT_FALSE(finished);
  EXPECT_EQ(pdf.error(), "the PDF could not be written");
  EXPECT_FALSE(pdf.Feed("more"));
}

TEST_F(PrintoutPdfTest, AStreamOfMorePagesThanTheLimitIsNoDocument) {
  PrintoutSettings settings{kCodes, Paper::kLetter, "t", "c"};
  settings.page_limit = 3;
  PrintoutPdf pdf(settings, [](std::string_view) { return true; });
  EXPECT_TRUE(pdf.Feed("1\f2\f3\f"));
  EXPECT_FALSE(pdf.Feed("4\f"));
  EXPECT_EQ(pdf.error(), "it gives more than 3 pages");
  EXPECT_FALSE(pdf.Finish());
}

// A 50 MB stream: pages of lines struck over ten times each (bold made by
// double strike, as old programs did), fed a megabyte at a time. The
// document must leave as its pages are read, not at the end, and nothing of
// the stream may pile up.
TEST_F(PrintoutPdfTest, AFiftyMegabyteStreamIsDrawnAsItIsRead) {
  std::string page;
  for (int line = 0; line < kPaperLines - 1; ++line) {
    const std::string text = "Line " + std::to_string(line + 1) + std::string(60, '_');
    for (int strike = 0; strike < 10; ++strike) page += text + "\r";
    page += "\n";
  }
  page += "\f";
  std::string megabyte;
  while (megabyte.size() < (1u << 20)) megabyte += page;
  megabyte.resize(1u << 20);
  constexpr int kMegabytes = 50;

  size_t written = 0;
  PrintoutPdf pdf(PrintoutSettings{kCodes, Paper::kLetter, "t", "c"},
                  [&written](std::string_view bytes) {
                    written += bytes.size();
                    return true;
                  });
  size_t written_halfway = 0;
  for (int n = 1; n <= kMegabytes; ++n) {
    ASSERT_TRUE(pdf.Feed(megabyte)) << pdf.error();
    EXPECT_LE(pdf.held_bytes(), 1u);
    if (n == kMegabytes / 2) written_halfway = written;
  }
  ASSERT_TRUE(pdf.Finish()) << pdf.error();
  const int64_t form_feeds =
      static_cast<int64_t>(std::count(megabyte.begin(), megabyte.end(), '\f')) * kMegabytes;
  EXPECT_GE(pdf.pages(), form_feeds);
  EXPECT_LE(pdf.pages(), form_feeds + kMegabytes);  // a page cut between two megabytes
  EXPECT_GT(written_halfway, written * 4 / 10) << written_halfway << " of " << written;
}

}  // namespace
}  // namespace kv
