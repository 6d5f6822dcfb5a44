// The companion tool's find on a real terminal: a table that fits the
// terminal's width there, one name a line when its output goes to a pipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tmux_session.hpp"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

struct Edition {
  const char* program;
  const char* util;
  const char* heading;  // the table's first heading
};

constexpr Edition kEditions[] = {{"kvw", "kvw-util", "Genus"},
                                 {"kvg", "kvg-util", "Scientific Name"}};

class FindProgramTest : public ::testing::TestWithParam<Edition> {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string Util() const {
    std::string path = KV_BIN_DIR;
    path += '/';
    path += GetParam().util;
    return path;
  }
  std::string Demo() const {
    return (fs::path(KV_SOURCE_DIR) / "data" / (std::string(GetParam().program) + "-demo.txt"))
        .string();
  }
};

TEST_P(FindProgramTest, ATableOnTheTerminalAndNamesDownAPipe) {
  // The genus of the demo list's first plant: a handful of plants, so the
  // table fits the terminal's rows.
  std::ifstream demo(Demo());
  std::string first;
  ASSERT_TRUE(std::getline(demo, first));
  const std::string genus = first.substr(0, first.find_first_of(" \t"));
  const std::string find = "'" + Util() + "' find DEMO --name '" + genus +
                           "' --where 'zone=1..10' --where 'light!=no choice'";
  TmuxSession session("sh -c \"'" + Util() + "' import '" + Demo() + "' DEMO >/dev/null && " +
                      find + " && " + find + " | cat > names.txt\"");
  ASSERT_TRUE(session.Started());
  const auto exit_line = session.WaitForExit();
  ASSERT_TRUE(exit_line.has_value()) << session.Capture();
  EXPECT_EQ(*exit_line, "EXIT:0 STTY:same");

  std::ifstream in(session.Dir() / "names.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) names.push_back(line);
  ASSERT_FALSE(names.empty());
  if (names.size() > 20) GTEST_SKIP() << names.size() << " plants do not fit the terminal";
  for (const std::string& name : names) EXPECT_EQ(name.rfind(genus, 0), 0u) << name;

  // On the terminal: the heading, the rule, one row a plant, each within
  // the 80 columns of the pane (a longer one would wrap onto a row of its
  // own).
  std::istringstream screen(session.Capture());
  std::vector<std::string> rows;
  // The table starts at its heading, after the run script's first line.
  for (std::string line; std::getline(screen, line);)
    if (!rows.empty() || line.rfind(GetParam().heading, 0) == 0) rows.push_back(line);
  ASSERT_GE(rows.size(), names.size() + 2) << session.Capture();
  EXPECT_NE(rows[0].find("Hardiness Zone"), std::string::npos) << session.Capture();
  EXPECT_NE(rows[0].find("Light Conditions"), std::string::npos) << session.Capture();
  EXPECT_EQ(rows[1].rfind("----", 0), 0u) << session.Capture();
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& row = rows[2 + i];
    const std::string species = names[i].substr(names[i].find(' ') + 1);
    EXPECT_EQ(row.rfind(genus, 0), 0u) << row;
    EXPECT_NE(row.find(species.substr(0, 5)), std::string::npos) << row << " for " << names[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, FindProgramTest, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace kv::e2e
