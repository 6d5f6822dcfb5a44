// The real programs in tmux on a file set built from the demo plant list: a
// criteria search that finds plants and shows the first of them on the
// form, and Print File, whose output lands in LPT1.PRN.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tmux_session.hpp"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

struct Edition {
  const char* program;
  const char* full_name;
  int common_name_column;  // in the demo list's tab-delimited lines
};

const Edition kEditions[] = {
    {"kvw", "Arbolex", 2},
    {"kvg", "Florilex", 1},
};

// How LPT1.PRN begins: the heading of page 1 with the standard bold code,
// which KVW sends with its zero byte.
std::string Heading(const Edition& ed) {
  if (std::string(ed.program) == "kvw")
    return std::string(
               "\x1b"
               "E") +
           '\0' + "Arbolex Printout of File: DEMO\r\nPage:  1";
  return "\r\n\x1b"
         "EFlorilex Printout of File: DEMO          Page:  1";
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SearchPrintTest : public ::testing::TestWithParam<Edition> {
 protected:
  std::string DemoList() const {
    return std::string(KV_SOURCE_DIR) + "/data/" + GetParam().program + "-demo.txt";
  }
  // The common name of the first plant of class 1 in the demo list: the
  // first plant a criteria search for class 1 shows.
  std::string FirstOfClassOne() const {
    std::ifstream in(DemoList());
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto fields = Fields(line);
      if (fields.size() > 3 && fields[3] == "1") return fields[GetParam().common_name_column];
    }
    return {};
  }
  // The program in a working directory that holds the file set DEMO, built
  // from the demo list by the edition's utility, with DEMO opened.
  std::unique_ptr<TmuxSession> LaunchWithDemo() {
    const std::string bin = KV_BIN_DIR;
    const std::string program = GetParam().program;
    const std::string command = "sh -c \"'" + bin + "/" + program + "-util' import '" + DemoList() +
                                "' DEMO >/dev/null && exec '" + bin + "/" + program + "'\"";
    auto session = std::make_unique<TmuxSession>(command);
    EXPECT_TRUE(session->Started());
    EXPECT_TRUE(session->WaitFor("Version number:")) << session->Capture();
    session->SendKeys({"F2"});
    EXPECT_TRUE(session->WaitFor("F3-Open")) << session->Capture();
    session->SendKeys({"F3"});
    EXPECT_TRUE(session->WaitFor("File to open:")) << session->Capture();
    session->SendText("DEMO");
    session->SendKeys({"Enter"});
    EXPECT_TRUE(session->WaitFor("F1-Help  F2-File")) << session->Capture();
    return session;
  }
  static void Quit(const TmuxSession& session) {
    session.SendKeys({"F2"});
    ASSERT_TRUE(session.WaitFor("F7-Quit")) << session.Capture();
    session.SendKeys({"F7"});
    const auto line = session.WaitForExit();
    ASSERT_TRUE(line.has_value()) << session.Capture();
    EXPECT_EQ(*line, "EXIT:0 STTY:same");
  }
};

TEST_P(SearchPrintTest, ACriteriaSearchFindsPlantsAndShowsTheFirstOnTheForm) {
  ASSERT_TRUE(TmuxInstalled());
  const std::string first = FirstOfClassOne();
  ASSERT_FALSE(first.empty());
  auto session = LaunchWithDemo();
  session->SendKeys({"F4"});
  ASSERT_TRUE(session->WaitFor("F4-Criteria")) << session->Capture();
  session->SendKeys({"F4"});
  ASSERT_TRUE(session->WaitFor("Choice by number:")) << session->Capture();
  session->SendText("1");
  session->SendKeys({"C-z"});
  ASSERT_TRUE(session->WaitFor("C)ontinue Search")) << session->Capture();
  session->SendText("d");
  ASSERT_TRUE(session->WaitFor("N)ext Record, P)rint Record, Q)uit Display")) << session->Capture();
  EXPECT_NE(session->Capture().find(first), std::string::npos) << session->Capture();
  session->SendText("qq");
  ASSERT_TRUE(session->WaitFor("Alert Number: 25")) << session->Capture();
  session->SendKeys({"Space"});
  ASSERT_TRUE(session->WaitFor("Continue searching (Y/N)")) << session->Capture();
  session->SendText("n");
  Quit(*session);
}

TEST_P(SearchPrintTest, PrintFileWritesTheNamesOfTheFileSetToLpt1Prn) {
  ASSERT_TRUE(TmuxInstalled());
  const std::string first = FirstOfClassOne();
  auto session = LaunchWithDemo();
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("F5-Print")) << session->Capture();
  session->SendKeys({"F5"});
  ASSERT_TRUE(session->WaitFor("Make a selection (C,N,A)")) << session->Capture();
  session->SendText("n");
  // Keys typed during the printout would be read by its break check: wait
  // for the Print File window to close first.
  ASSERT_TRUE(session->WaitGone("Print File")) << session->Capture();
  Quit(*session);
  const std::string printed = ReadAll(session->Dir() / "LPT1.PRN");
  ASSERT_FALSE(printed.empty());
  const std::string heading = Heading(GetParam());
  EXPECT_EQ(printed.substr(0, heading.size()), heading);
  EXPECT_NE(printed.find(first), std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
}

INSTANTIATE_TEST_SUITE_P(Editions, SearchPrintTest, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace kv::e2e
