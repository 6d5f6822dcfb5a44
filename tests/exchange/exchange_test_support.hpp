// Support for the tests of rebuild, import, export, merge and the checker:
// a directory of its own, the catalogs built, a report that records what the
// user would have seen, and small builders of plants, sets and texts.
//
// After every test each file set left in the directory must pass the set
// checker, unless the test says it left one damaged on purpose.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../store/store_test_support.hpp"
#include "exchange/exchange_report.hpp"
#include "exchange/set_check.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_record.hpp"
#include "store/index_ops.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"

namespace kv::exchange_test {

struct Seen {
  AlertNo number;
  std::string text;
};

// Everything a run showed: the alerts in order and the progress moves.
class RecordingReport final : public ExchangeReport {
 public:
  void BeginProgress(std::string_view title) override {
    titles.emplace_back(title);
    passes.push_back({});
    ++open;
  }
  void Progress(int32_t current, int32_t total) override {
    EXPECT_GT(total, 0);
    EXPECT_LE(current, total);
    last_current = current;
    last_total = total;
    ++moves;
    if (!passes.empty()) {
      Pass& pass = passes.back();
      if (pass.first < 0) pass.first = current;
      pass.last = current;
      pass.total = total;
    }
  }
  void EndProgress() override {
    EXPECT_GT(open, 0);
    --open;
  }
  void Alert(const AlertEntry& entry) override {
    alerts.push_back({entry.Number, std::string(entry.Text.view())});
  }

  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const Seen& seen : alerts) numbers.push_back(seen.number);
    return numbers;
  }

  // One whole-file pass: its first and last move and its total.
  struct Pass {
    int32_t first = -1, last = -1, total = -1;
  };

  std::vector<std::string> titles;
  std::vector<Pass> passes;
  std::vector<Seen> alerts;
  int open = 0;
  int moves = 0;
  int32_t last_current = -1;
  int32_t last_total = -1;
};

// A plant with the names split as KVW keeps them (genus, species); in KVG the
// first field holds both.
inline PlantRec Plant(const std::string& genus, const std::string& species,
                      const std::string& common) {
  PlantRec rec{};
  if (edition::SciNameFieldCount == 2) {
    SetFieldText(rec, 1, genus);
    SetFieldText(rec, 2, species);
    SetFieldText(rec, 3, common);
  } else {
    SetFieldText(rec, 1, genus + " " + species);
    SetFieldText(rec, 2, common);
  }
  return rec;
}

// The n-th plant of a generated list: distinct scientific names, codes
// within the lists of both editions.
inline PlantRec NumberedPlant(int n) {
  PlantRec rec = Plant("Genus" + std::to_string(n % 97), "species" + std::to_string(n),
                       "Plant " + std::to_string(n % 13));
  SetFieldCode(rec, 4, static_cast<uint8_t>(1 + n % 2));
  SetFieldCode(rec, 27, static_cast<uint8_t>(1 + n % 15));
  SetFieldText(rec, 32, "note " + std::to_string(n));
  return rec;
}

// The scientific name shown by alert 31 for Plant(genus, species, ...).
inline std::string SciName(const std::string& genus, const std::string& species) {
  return genus + " " + species;
}

class ExchangeTest : public store_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetParams();
    BuildCatalogs();
    BuildChoiceCatalog();
  }
  void TearDown() override {
    if (!HasFailure() && !leaves_damage_) {
      for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(std::string(edition::DataExt))) continue;
        const std::string set = file.substr(0, file.size() - edition::DataExt.size());
        const std::vector<std::string> problems = CheckFileSet(Name(set));
        EXPECT_TRUE(problems.empty()) << set << ": " << ::testing::PrintToString(problems);
      }
    }
    EngineTest::TearDown();
  }

  // Makes the set name holding plants, stored in that order, and closes it.
  void MakeSet(const std::string& name, const std::vector<PlantRec>& plants) {
    FileSet& fs = TheFileSet();
    ASSERT_EQ(CreateSetFiles(fs, Name(name)), 0);
    for (const PlantRec& rec : plants) StorePlant(fs, rec);
    CloseSetFiles(fs);
  }

  // The live plants of the set's data file in record order.
  std::vector<PlantRec> LivePlants(const std::string& name) {
    DataFile data;
    OpenDataFile(data, DataFileName(Name(name)), edition::RecordLength);
    EXPECT_TRUE(LastOpOK) << name;
    std::vector<PlantRec> plants;
    if (!LastOpOK) return plants;
    for (int r = 1; r < RecordCount(data); ++r) {
      ReadRecord(data, static_cast<int16_t>(r), RecordBuffer);
      PlantRec rec =
          DecodeRecord(std::span<const uint8_t>(RecordBuffer.data(), edition::RecordLength));
      if (rec.Status == 0) plants.push_back(rec);
    }
    CloseDataFile(data);
    return plants;
  }

  // The keys of an index of the set, in index order, with their records.
  std::vector<std::pair<std::string, int>> Keys(const std::string& name, bool sci) {
    IndexFile ix;
    OpenIndexFile(ix, sci ? SciIndexName(Name(name)) : ComIndexName(Name(name)), MaxKeyLength,
                  !sci);
    EXPECT_TRUE(LastOpOK);
    std::vector<std::pair<std::string, int>> keys;
    if (!LastOpOK) return keys;
    for (;;) {
      int16_t rec_no = 0;
      IndexKey key;
      StepNextKey(ix, rec_no, key);
      if (!LastOpOK) break;
      keys.emplace_back(std::string(key.view()), rec_no);
    }
    CloseIndexFile(ix);
    return keys;
  }

  void WriteText(const std::string& file, const std::string& text) const {
    WriteFileBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string ReadText(const std::string& file) const {
    const std::vector<uint8_t> bytes = FileBytes(file);
    return std::string(bytes.begin(), bytes.end());
  }
  bool Exists(const std::string& file) const { return std::filesystem::exists(Name(file)); }

  std::string DatFile(const std::string& set) const { return set + std::string(edition::DataExt); }
  std::string SciFile(const std::string& set) const { return set + std::string(edition::SciExt); }
  std::string ComFile(const std::string& set) const { return set + std::string(edition::ComExt); }

  // The set checker will not be asked about the sets of this test.
  void LeavesDamage() { leaves_damage_ = true; }

  RecordingReport report_;

 private:
  bool leaves_damage_ = false;
};

}  // namespace kv::exchange_test
