// The README's route from a printout to paper, with the real programs: in
// tmux, a criteria search on the demo file set prints its found list to
// LPT1.PRN; then the edition's tool makes LPT1.pdf of it, in the same
// directory, and poppler reads the PDF back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tmux_session.hpp"

namespace kv::e2e {
namespace {

struct Edition {
  const char* program;
  const char* full_name;
};

const Edition kEditions[] = {{"kvw", "Arbolex"}, {"kvg", "Florilex"}};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class PdfRouteTest : public ::testing::TestWithParam<Edition> {
 protected:
  std::string Bin(const std::string& name) const { return std::string(KV_BIN_DIR) + "/" + name; }
  std::string Util() const { return Bin(std::string(GetParam().program) + "-util"); }
};

TEST_P(PdfRouteTest, AFoundListPrintedInTheProgramBecomesAPdfOfItsPages) {
  ASSERT_TRUE(TmuxInstalled());
  const std::string demo = std::string(KV_SOURCE_DIR) + "/data/" + GetParam().program + "-demo.txt";
  TmuxSession session("sh -c \"" + Quoted(Util()) + " import " + Quoted(demo) +
                      " DEMO >/dev/null && exec " + Quoted(Bin(GetParam().program)) + "\"");
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Version number:")) << session.Capture();
  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("F3-Open")) << session.Capture();
  session.SendKeys({"F3"});
  ASSERT_TRUE(session.WaitFor("File to open:")) << session.Capture();
  session.SendText("DEMO");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("F1-Help  F2-File")) << session.Capture();
  session.SendKeys({"F4"});
  ASSERT_TRUE(session.WaitFor("F4-Criteria")) << session.Capture();
  session.SendKeys({"F4"});
  ASSERT_TRUE(session.WaitFor("Choice by number:")) << session.Capture();
  session.SendText("1");
  session.SendKeys({"C-z"});
  ASSERT_TRUE(session.WaitFor("P)rint List")) << session.Capture();
  session.SendText("p");
  // Keys typed while the list prints would be read by its break check: wait
  // for the printout to end, when the stream ends with the closing page break
  // (a form feed, in KVG followed by CR LF; the page breaks inside the list
  // are followed by the next page's heading) and the search asks again.
  const auto printed = [&session] {
    std::ifstream in(session.Dir() / "LPT1.PRN", std::ios::binary);
    std::string stream{std::istreambuf_iterator<char>(in), {}};
    if (stream.size() >= 2 && stream.compare(stream.size() - 2, 2, "\r\n") == 0)
      stream.resize(stream.size() - 2);
    return !stream.empty() && stream.back() == '\f';
  };
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!printed() || session.Capture().find("Print File") != std::string::npos ||
         session.Capture().find("P)rint List") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << session.Capture();
    std::this_thread::sleep_for(20ms);
  }
  session.SendText("q");
  ASSERT_TRUE(session.WaitFor("Alert Number: 25")) << session.Capture();
  session.SendKeys({"Space"});
  ASSERT_TRUE(session.WaitFor("Continue searching (Y/N)")) << session.Capture();
  session.SendText("n");
  ASSERT_TRUE(session.WaitFor("F1-Help  F2-File")) << session.Capture();
  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("F7-Quit")) << session.Capture();
  session.SendKeys({"F7"});
  ASSERT_TRUE(session.WaitForExit().has_value()) << session.Capture();

  std::ifstream in(session.Dir() / "LPT1.PRN", std::ios::binary);
  const std::string stream{std::istreambuf_iterator<char>(in), {}};
  const auto form_feeds = std::count(stream.begin(), stream.end(), '\f');
  ASSERT_GT(form_feeds, 1);

  const std::string dir = session.Dir().string();
  const CommandResult made =
      RunCommand({"sh", "-c", "cd " + Quoted(dir) + " && " + Quoted(Util()) + " pdf 2>&1"});
#ifdef KV_HAVE_PDF
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_NE(made.output.find("LPT1.pdf: " + std::to_string(form_feeds) + " pages"),
            std::string::npos)
      << made.output;
  const std::string pdf = dir + "/LPT1.pdf";
  const CommandResult info = RunCommand({"pdfinfo", pdf});
  ASSERT_NE(info.status, 127) << "pdfinfo is not installed: the tests need poppler-utils";
  std::istringstream lines(info.output);
  std::string line;
  while (std::getline(lines, line) && line.rfind("Pages:", 0) != 0) {
  }
  EXPECT_EQ(line.substr(line.find_last_of(' ') + 1), std::to_string(form_feeds)) << info.output;
  const CommandResult text = RunCommand({"pdftotext", "-layout", "-fixed", "7.2", pdf, "-"});
  EXPECT_NE(text.output.find(std::string(GetParam().full_name) + "  Plants Selected by Criteria"),
            std::string::npos)
      << text.output;
  EXPECT_NE(text.output.find("Criteria selected plants:"), std::string::npos) << text.output;
#else
  EXPECT_EQ(made.status, 1) << made.output;
  EXPECT_NE(made.output.find("missing from this build"), std::string::npos) << made.output;
#endif
}

INSTANTIATE_TEST_SUITE_P(Editions, PdfRouteTest, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace kv::e2e
