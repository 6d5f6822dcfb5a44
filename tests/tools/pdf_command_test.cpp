// The tool's pdf command on printouts that the program itself made: a
// record, a found list and Print File, printed in a session driven key by
// key, then made a PDF and read back with poppler; and what the command does
// with streams it cannot make a PDF of, and outputs it must not write.
#include "tools/pdf_command.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../plants/record_test_support.hpp"
#include "plants/file_set.hpp"
#include "platform/cp437.hpp"
#include "shell/defaults_file.hpp"
#include "shell/startup.hpp"
#include "support/poppler.hpp"
#include "support/session.hpp"
#include "tool_run.hpp"
#include "tools/util_tool.hpp"
#include "ui/system_params.hpp"

namespace kv {
namespace {

namespace fs = std::filesystem;
using record_test::kIsKvw;

TEST(PdfCommand, ThePaperSizeSettingIsItsFirstWordOutsideComments) {
  struct Case {
    const char* text;
    const char* paper;
  };
  const Case cases[] = {
      {"a4\n", "a4"},
      {"# the paper\n\n  letter  \n", "letter"},
      {"A4 # for all", "A4"},
      {"#only a comment\n", ""},
      {"", ""},
      {"\tlegal\r\n", "legal"},
  };
  for (const Case& c : cases) EXPECT_EQ(PaperSizeSetting(c.text), c.paper) << c.text;
}

#ifdef KV_HAVE_PDF

constexpr const char* kRegular = "DejaVuSansMono";
constexpr const char* kBold = "DejaVuSansMono-Bold";
constexpr const char* kOblique = "DejaVuSansMono-Oblique";
constexpr const char* kBoldOblique = "DejaVuSansMono-BoldOblique";

// Keys typed ahead while the program prints: its printing break reads one
// after each plant, and an arrow key there does nothing.
std::string Typeahead(int plants) {
  std::string keys;
  for (int i = 0; i < plants; ++i) keys += "{Right}";
  return keys;
}

std::string SciKeys(std::string_view genus, std::string_view species) {
  if (kIsKvw) return std::string(genus) + "{Enter}" + std::string(species) + "{Enter}";
  return std::string(genus) + " " + std::string(species) + "{Enter}";
}

// The printer codes the program sends with these code parameters: KVW all
// three bytes, KVG those that are not 0.
std::string Code(uint8_t first, uint8_t second) {
  std::string code{static_cast<char>(first), static_cast<char>(second)};
  if (kIsKvw) code += '\0';
  return code;
}

// The text of each page of a stream, worked out from the stream alone: the
// given codes taken out, split at the form feeds, lines at CR LF, code page
// 437 as UTF-8. The blank rest after the last form feed is no page.
std::vector<std::vector<std::string>> StreamPages(std::string stream,
                                                  const std::vector<std::string>& codes) {
  for (const std::string& code : codes)
    for (size_t at; (at = stream.find(code)) != std::string::npos;) stream.erase(at, code.size());
  std::vector<std::vector<std::string>> pages;
  std::stringstream in(stream);
  std::string page;
  while (std::getline(in, page, '\f')) {
    std::string text;
    for (size_t start = 0; start < page.size();) {
      size_t end = page.find("\r\n", start);
      if (end == std::string::npos) end = page.size();
      text += Cp437ToUtf8(page.substr(start, end - start)) + "\n";
      start = end + 2;
    }
    pages.push_back(poppler::TextLines(text));
  }
  if (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

std::string Show(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class PdfCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seven plants of class 1 in the file set DEMO, out of name order; one
    // with a national character in its common name, one with box-drawing
    // characters in its notes.
    InitSystem();
    ASSERT_EQ(CreateSetFiles(TheFileSet(), "DEMO"), 0);
    const char* names[][3] = {
        {"Quercus", "alba", "White Oak"},           {"Acer", "rubrum", "Red Maple"},
        {"Rosa", "gallica", "Rose de Prov\x82nce"}, {"Betula", "nigra", "River Birch"},
        {"Cornus", "florida", "Dogwood"},           {"Acer", "saccharum", "Sugar Maple"},
        {"Ilex", "opaca", "American Holly"},
    };
    for (const auto& name : names) {
      PlantRec rec = record_test::Plant(name[0], name[1], name[2]);
      SetFieldCode(rec, 4, 1);
      SetFieldText(rec, 32, "Notes of " + std::string(name[2]) + " \xc9\xcd\xcd\xbb");
      StorePlant(TheFileSet(), rec);
    }
    CloseSetFiles(TheFileSet());
  }

  // What the program sends to the printer for the keys, typed after DEMO is
  // opened and followed by Quit.
  std::string Printout(const std::string& keys) {
    const SessionResult r = session_.Run("{F2}{F3}DEMO{Enter}" + keys + "{F2}{F7}");
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_FALSE(r.printer.empty()) << r;
    return r.printer;
  }

  fs::path Path(const std::string& name) const { return session_.Dir() / name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(session_.Dir()))
      names.insert(entry.path().filename().string());
    return names;
  }
  void WriteDefaults(const SystemParams& params) const {
    std::string text;
    for (const std::string& line : FormatDefaultsLines(params)) text += line + "\r\n";
    Write(DefaultsFileName(), text);
  }

  // Makes LPT1.PRN a PDF and checks each page's text against the stream's.
  void ExpectPagesOfStream(const std::string& stream, const std::vector<std::string>& codes,
                           const std::string& what) {
    Write("LPT1.PRN", stream);
    const ToolRun o = RunTool({"pdf"});
    ASSERT_EQ(o.status, 0) << what << ": " << o.err;
    const std::string pdf = Path("LPT1.pdf").string();
    const auto expected = StreamPages(stream, codes);
    const auto form_feeds = std::count(stream.begin(), stream.end(), '\f');
    EXPECT_EQ(static_cast<long>(expected.size()), form_feeds) << what;
    ASSERT_EQ(poppler::PageCount(pdf), static_cast<int>(expected.size())) << what;
    EXPECT_NE(o.err.find("LPT1.pdf: " + std::to_string(expected.size()) + " page"),
              std::string::npos)
        << o.err;
    for (size_t page = 1; page <= expected.size(); ++page) {
      const auto text = poppler::PageText(pdf, static_cast<int>(page));
      EXPECT_EQ(text, expected[page - 1]) << what << ", page " << page << ":\n"
                                          << Show(text) << "expected:\n"
                                          << Show(expected[page - 1]);
    }
  }

  Session session_;
};

const std::vector<std::string> kStandardCodes{Code(27, 'E'), Code(27, 'F'), Code(27, '4'),
                                              Code(27, '5')};

TEST_F(PdfCommandTest, EachPageOfTheProgramsPrintoutsIsThePageOfTheStream) {
  // The names are bold, the scientific name italic too, the rest regular.
  const std::set<std::string> all{kRegular, kBold, kBoldOblique};
  const std::set<std::string> names{kBold, kBoldOblique};
  struct Case {
    const char* what;
    std::string keys;
    int pages;
    std::set<std::string> fonts;
  };
  const Case cases[] = {
      {"a record of a name search", "{F4}{F2}" + SciKeys("Rosa", "gallica") + "pqn", 0, all},
      // The template and two plants fill page 1, three plants page 2.
      {"a found list of three pages", "{F4}{F4}1{C-z}p" + Typeahead(7) + "q n", 3, all},
      {"Print File, complete records", "{F2}{F5}c" + Typeahead(7), 3, all},
      {"Print File, names only", "{F2}{F5}n" + Typeahead(7), 1, names},
  };
  for (const Case& c : cases) {
    std::string stream = Printout(c.keys);
    // A record printed on its own has no form feed: the printer feeds the
    // page out at the end, as LPT1.PRN then ends.
    if (c.pages == 0) stream += "\f";
    ExpectPagesOfStream(stream, kStandardCodes, c.what);
    if (c.pages > 0) {
      EXPECT_EQ(poppler::PageCount(Path("LPT1.pdf").string()), c.pages) << c.what;
    }
    EXPECT_EQ(poppler::PageFonts(Path("LPT1.pdf").string(), 1), c.fonts) << c.what;
  }
}

TEST_F(PdfCommandTest, TheCharactersOfTheCodePageArePrintedAsTheyAre) {
  const std::string stream = Printout("{F4}{F2}" + SciKeys("Rosa", "gallica") + "pqn") + "\f";
  Write("LPT1.PRN", stream);
  ASSERT_EQ(RunTool({"pdf"}).status, 0);
  const std::string text =
      poppler::Run("pdftotext", poppler::Quote(Path("LPT1.pdf").string()) + " -");
  EXPECT_NE(text.find("Rose de Prov\u00e9nce"), std::string::npos) << text;
  EXPECT_NE(text.find("Notes of Rose de Prov\u00e9nce \u2554\u2550\u2550\u2557"), std::string::npos)
      << text;
}

TEST_F(PdfCommandTest, TheCodesOfTheDefaultsFileAreTheOnesFollowed) {
  // Bold by double strike: ESC G and ESC H.
  SystemParams params;
  params.BoldOnCodes = {27, 'G', 0};
  params.BoldOffCodes = {27, 'H', 0};
  WriteDefaults(params);
  const std::string stream = Printout("{F2}{F5}c" + Typeahead(7));
  ASSERT_NE(stream.find(Code(27, 'G')), std::string::npos);
  const std::vector<std::string> codes{Code(27, 'G'), Code(27, 'H'), Code(27, '4'), Code(27, '5')};
  ExpectPagesOfStream(stream, codes, "Print File with the codes changed");
  EXPECT_EQ(poppler::PageFonts(Path("LPT1.pdf").string(), 1),
            (std::set<std::string>{kRegular, kBold, kBoldOblique}));

  // Read with the standard codes, ESC G and ESC H are sequences to skip.
  fs::remove(Path(DefaultsFileName()));
  ToolRun o = RunTool({"pdf", "-o", "standard.pdf"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(poppler::PageFonts(Path("standard.pdf").string(), 1),
            (std::set<std::string>{kRegular, kOblique}));
  EXPECT_EQ(poppler::PageText(Path("standard.pdf").string(), 1),
            poppler::PageText(Path("LPT1.pdf").string(), 1));
  EXPECT_EQ(o.err.find(" 0 escape sequences"), std::string::npos) << o.err;

  // A bad defaults file is reported as the program reports it, and the
  // standard codes are taken, as the program takes them.
  Write(DefaultsFileName(), "Display Type:3\r\n");
  o = RunTool({"pdf", "-o", "bad.pdf"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(
      o.err.find(DefaultsFileName() + ": Error in reading default file.  Using standard defaults"),
      std::string::npos)
      << o.err;
  EXPECT_EQ(poppler::PageFonts(Path("bad.pdf").string(), 1),
            (std::set<std::string>{kRegular, kOblique}));
}

TEST_F(PdfCommandTest, TheDocumentNamesTheProgramAndTheDayOnThePaperChosen) {
  auto today = [] {
    const std::time_t now = std::time(nullptr);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    return std::string(date);
  };
  Write("REPORT.PRN", "Page one\r\n\f");
  const std::string before = today();
  const ToolRun o = RunTool({"pdf", "REPORT.PRN", "--paper", "a4"});
  const std::string after = today();
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "REPORT.pdf: 1 page on a4 paper; skipped 0 control bytes and 0 escape sequences\n");
  const std::string pdf = Path("REPORT.pdf").string();
  const std::string title = poppler::Info(pdf, "Title");
  const std::string program =
      std::string(edition::FullName) + " (" + std::string(edition::ShortName) + ") printout, ";
  EXPECT_TRUE(title == program + before || title == program + after) << title;
  EXPECT_EQ(poppler::Info(pdf, "Page size"), "595.276 x 841.89 pts (A4)");
  ASSERT_EQ(RunTool({"pdf", "REPORT.PRN", "--paper=Letter", "-o", "letter.pdf"}).status, 0);
  EXPECT_EQ(poppler::Info(Path("letter.pdf").string(), "Page size"), "612 x 792 pts (letter)");

  // "-o -" writes the PDF to standard output.
  const ToolRun piped = RunTool({"pdf", "REPORT.PRN", "-o", "-"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out.substr(0, 5), "%PDF-");
  EXPECT_EQ(piped.out.substr(piped.out.size() - 6), "%%EOF\n");
  EXPECT_EQ(piped.err.substr(0, 24), "standard output: 1 page ");
}

TEST_F(PdfCommandTest, StreamsWithoutAPageOrThatCannotBeReadWriteNoPdf) {
  const std::set<std::string> before = Files();
  ToolRun o = RunTool({"pdf"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("LPT1.PRN: no such file"), std::string::npos) << o.err;

  Write("LPT1.PRN", "");
  o = RunTool({"pdf"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, UtilName() + ": LPT1.PRN: nothing to print (no page in it); no PDF written\n");
  fs::create_directory(Path("DIR.PRN"));
  o = RunTool({"pdf", "DIR.PRN"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("DIR.PRN cannot be read"), std::string::npos) << o.err;
  std::set<std::string> after = before;
  after.insert({"LPT1.PRN", "DIR.PRN"});
  EXPECT_EQ(Files(), after);  // no PDF, and no temporary file left behind
}

TEST_F(PdfCommandTest, AnOutputThatIsALinkOrCannotBeWrittenIsRefused) {
  std::set<std::string> files = Files();
  files.insert({"LPT1.PRN", "target.pdf", "LPT1.pdf"});
  Write("LPT1.PRN", "text\f");
  Write("target.pdf", "kept");
  fs::create_symlink("target.pdf", Path("LPT1.pdf"));
  ToolRun o = RunTool({"pdf"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("LPT1.pdf is a symbolic link; nothing written"), std::string::npos) << o.err;
  std::ifstream target(Path("target.pdf"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "kept");
  EXPECT_TRUE(fs::is_symlink(Path("LPT1.pdf")));

  o = RunTool({"pdf", "-o", "missing/out.pdf"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("cannot write in missing"), std::string::npos) << o.err;
  o = RunTool({"pdf", "LPT1.PRN", "-o", "LPT1.PRN"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("LPT1.PRN is the printout itself"), std::string::npos) << o.err;
  EXPECT_EQ(Files(), files);  // nothing written, no temporary file left behind

  // An existing PDF is replaced whole.
  fs::remove(Path("LPT1.pdf"));
  Write("LPT1.pdf", "an older PDF");
  ASSERT_EQ(RunTool({"pdf"}).status, 0);
  EXPECT_EQ(poppler::PageCount(Path("LPT1.pdf").string()), 1);
}

// LPT1.PRN may be a link (that is how paper is had straight from the
// program); a printout kept in a file it names is read through it.
TEST_F(PdfCommandTest, AStreamThatIsALinkIsReadThroughIt) {
  Write("KEPT.PRN", "text\f");
  fs::create_symlink("KEPT.PRN", Path("LPT1.PRN"));
  const ToolRun o = RunTool({"pdf"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(poppler::PageText(Path("LPT1.pdf").string(), 1), std::vector<std::string>{"text"});
}

TEST_F(PdfCommandTest, UnknownSequencesAndBinaryFilesAreSkippedAndCounted) {
  using namespace std::string_literals;
  Write("LPT1.PRN", "a\033-1b\033K\x02\x00xyc\x01\x7f\f"s);
  ToolRun o = RunTool({"pdf"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "LPT1.pdf: 1 page on " +
                       std::string(o.err.find(" on a4 ") != std::string::npos ? "a4" : "letter") +
                       " paper; skipped 2 control bytes and 2 escape sequences\n");
  EXPECT_EQ(poppler::PageText(Path("LPT1.pdf").string(), 1), std::vector<std::string>{"abc"});

  // Any file at all gives pages, as a printer sent it would print them.
  std::string binary;
  uint32_t state = 12345;
  for (int i = 0; i < 256 * 1024; ++i) {
    state = state * 1103515245 + 12345;
    binary += static_cast<char>(state >> 23);
  }
  Write("BINARY", binary);
  o = RunTool({"pdf", "BINARY"});
  ASSERT_EQ(o.status, 0) << o.err;
  const int pages = poppler::PageCount(Path("BINARY.pdf").string());
  EXPECT_GT(pages, 0);
  EXPECT_NE(o.err.find("BINARY.pdf: " + std::to_string(pages) + " pages"), std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find(" 0 control bytes"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find(" 0 escape sequences"), std::string::npos) << o.err;
}

TEST_F(PdfCommandTest, TheUsageListsTheCommandAndCommandLinesThatCannotBeReadAreRefused) {
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("  pdf [PRINTFILE] [-o OUT] [--paper letter|a4]\n"), std::string::npos)
      << help.out;
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"pdf", "A.PRN", "B.PRN"},
                                             {"pdf", "--paper", "b5"},
                                             {"pdf", "--paper"},
                                             {"pdf", "-o"},
                                             {"pdf", "--output="},
                                             {"pdf", "--colour"}}) {
    const ToolRun o = RunTool(bad);
    EXPECT_EQ(o.status, kUtilUsage) << ::testing::PrintToString(bad);
    EXPECT_NE(o.err.find("usage:"), std::string::npos) << o.err;
  }
}

#else  // KV_HAVE_PDF

TEST(PdfCommand, ABuildWithoutCairoSaysThatTheCommandIsMissing) {
  const ToolRun o = RunTool({"pdf"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("the pdf command is missing from this build"), std::string::npos) << o.err;
  EXPECT_NE(RunTool({"--help"}).out.find("missing from this build"), std::string::npos);
}

#endif  // KV_HAVE_PDF

}  // namespace
}  // namespace kv
