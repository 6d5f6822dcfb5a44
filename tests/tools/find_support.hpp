// Support for the tests of the companion tool's find: a small set of plants
// written out field by field, and a run of the tool on it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "exchange/exchange_test_support.hpp"
#include "tool_run.hpp"
#include "tools/util_tool.hpp"

namespace kv::exchange_test {

// One plant of a fixture: its names, the codes of some form fields (4..26),
// its uses in slot order and its notes.
struct FixturePlant {
  std::string genus, species, common;
  std::vector<std::pair<int, int>> codes;
  std::vector<int> uses;
  std::vector<std::string> notes;
};

inline PlantRec MakePlant(const FixturePlant& p) {
  PlantRec rec = Plant(p.genus, p.species, p.common);
  for (const auto& [field, code] : p.codes) SetFieldCode(rec, field, static_cast<uint8_t>(code));
  for (size_t i = 0; i < p.uses.size(); ++i)
    SetFieldCode(rec, kFirstUseField + static_cast<int>(i), static_cast<uint8_t>(p.uses[i]));
  for (size_t i = 0; i < p.notes.size(); ++i)
    SetFieldText(rec, kFirstNoteField + static_cast<int>(i), p.notes[i]);
  return rec;
}

// A find case: the conditions as typed after "find SET", the exit status and
// the scientific names found, one a line, or the message on err.
struct FindCase {
  const char* what;
  std::vector<std::string> conditions;
  int status;
  std::string names;         // expected standard output of --format names
  std::string message = {};  // expected standard error after "kvw-util: ", or empty
};

class FindTest : public ExchangeTest {
 protected:
  ToolRun Run(std::vector<std::string> args, const UtilTerminal& terminal = {}) {
    return RunTool(args, false, terminal);
  }
  ToolRun Find(const std::vector<std::string>& conditions, const UtilTerminal& terminal = {}) {
    std::vector<std::string> args = {"find", Name("SET")};
    args.insert(args.end(), conditions.begin(), conditions.end());
    return Run(args, terminal);
  }
  // The fixture as set SET; the plant `gone` is stored and then deleted, so
  // that the data file holds a free record as well.
  void MakeFixture(const std::vector<FixturePlant>& plants, const FixturePlant& gone) {
    FileSet& fs = TheFileSet();
    ASSERT_EQ(CreateSetFiles(fs, Name("SET")), 0);
    const PlantRec dead = MakePlant(gone);
    const int16_t dead_no = StorePlant(fs, dead);
    for (const FixturePlant& p : plants) StorePlant(fs, MakePlant(p));
    ErasePlant(fs, dead_no, dead);
    CloseSetFiles(fs);
  }
  void RunCases(const std::vector<FindCase>& cases) {
    for (const FindCase& c : cases) {
      std::vector<std::string> conditions = c.conditions;
      conditions.push_back("--format");
      conditions.push_back("names");
      const ToolRun r = Find(conditions);
      EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
      EXPECT_EQ(r.out, c.names) << c.what;
      EXPECT_EQ(r.err, c.message.empty() ? "" : UtilName() + ": " + c.message + "\n") << c.what;
    }
  }
};

}  // namespace kv::exchange_test
