// The companion tool's find on a real terminal: a table that fits the
// terminal's width there, one name a line when its output goes to a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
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
  void SetUp() override { ASSERT_TRUE(TmuxInstalled()); }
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
  // The first genus of the demo list with a handful of plants, so that the
  // table fits the terminal's rows, and whose name no other plant's names
  // hold (as Platanus x acerifolia holds "Acer").
  std::ifstream demo(Demo());
  std::vector<std::string> genera;
  std::vector<std::string> names_of_plants;  // the names' fields, in lower case
  std::map<std::string, int> plants_of;
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (std::string line; std::getline(demo, line);) {
    const std::string genus = line.substr(0, line.find_first_of(" \t"));
    if (plants_of[genus]++ == 0) genera.push_back(genus);
    size_t end = 0;  // past the third field
    for (int i = 0; i < 3 && end != std::string::npos; ++i) end = line.find('\t', end + (i > 0));
    names_of_plants.push_back(lower(line.substr(0, end)));
  }
  const auto few = std::find_if(genera.begin(), genera.end(), [&](const std::string& g) {
    if (plants_of[g] < 2 || plants_of[g] > 20) return false;
    const int holding = static_cast<int>(
        std::count_if(names_of_plants.begin(), names_of_plants.end(),
                      [&](const std::string& n) { return n.find(lower(g)) != std::string::npos; }));
    return holding == plants_of[g];
  });
  ASSERT_NE(few, genera.end()) << "no genus of the demo list has 2 to 20 plants";
  const std::string genus = *few;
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
  ASSERT_EQ(names.size(), static_cast<size_t>(plants_of[genus]));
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
