// The generated plants of the whole-file benchmarks: a full-sized set whose
// scientific names are spread over 5,000 genera (so that key order is not the
// order of the text) and whose common names repeat, with every criterion and
// use chosen at random and three note lines, as coded tab-delimited text;
// and the table in which SQLite keeps the same plants, one column a field of
// the text, with indexes on keys that SQLite builds from the name columns.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "exchange/exchange_report.hpp"
#include "exchange/export_file.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/plant_record.hpp"

namespace kv::bench {

// A report that shows nothing: the jobs are timed, not watched.
class QuietReport final : public ExchangeReport {
 public:
  void BeginProgress(std::string_view) override {}
  void Progress(int32_t, int32_t) override {}
  void EndProgress() override {}
  void Alert(const AlertEntry&) override {}
};

// Plant i (needs the choice catalog built).
inline PlantRec RandomPlant(int i, std::mt19937& rng) {
  PlantRec rec{};
  char sci[64];
  std::snprintf(sci, sizeof sci, "Genus%04d", i % 5000);
  char species[32];
  std::snprintf(species, sizeof species, "species%05d", i);
  if (edition::SciNameFieldCount == 2) {
    SetFieldText(rec, 1, sci);
    SetFieldText(rec, 2, species);
    SetFieldText(rec, 3, "Common plant " + std::to_string(rng() % 4000));
  } else {
    SetFieldText(rec, 1, std::string(sci) + " " + species);
    SetFieldText(rec, 2, "Common plant " + std::to_string(rng() % 4000));
    SetFieldText(rec, 3, "Family" + std::to_string(rng() % 200));
  }
  for (int f = 4; f <= 26; ++f) {
    const int count = ChoiceCatalog[static_cast<size_t>(ChoiceListOfField(f))].Count;
    SetFieldCode(rec, f, static_cast<uint8_t>(rng() % (count + 1)));
  }
  for (int f = 27; f <= 31; ++f) SetFieldCode(rec, f, static_cast<uint8_t>(rng() % 16));
  SetFieldText(rec, 32, "Native to the eastern woodlands, note " + std::to_string(i));
  SetFieldText(rec, 33, "Tolerates clay and drought once established");
  SetFieldText(rec, 34, "Prune in late winter");
  return rec;
}

// plants lines, of which one in 500 repeats an earlier plant (so that the
// rebuild's dedup has work), in the seeded order.
inline std::vector<PlantRec> BenchPlants(int plants) {
  std::mt19937 rng(7);
  const int repeats = plants / 500;
  std::vector<PlantRec> all;
  for (int i = 0; i < plants - repeats; ++i) all.push_back(RandomPlant(i, rng));
  for (int i = 0; i < repeats; ++i) all.push_back(all[static_cast<size_t>(i * 7)]);
  return all;
}

// The plants as coded tab-delimited text, CR LF line ends.
inline std::string CodedText(const std::vector<PlantRec>& plants) {
  std::string text;
  for (const PlantRec& rec : plants) text += ExportLine(rec, ExportForm::kCoded) + "\r\n";
  return text;
}

// Writes text to path; false when it cannot.
inline bool WriteTextFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The columns of the text, f1..f3, c1..c23, u1..u5, n1..n3.
inline std::string SqlColumns() {
  std::string cols = "f1 TEXT, f2 TEXT, f3 TEXT";
  for (int k = 1; k <= edition::CritCount; ++k) cols += ", c" + std::to_string(k) + " INTEGER";
  for (int k = 1; k <= edition::UsesCount; ++k) cols += ", u" + std::to_string(k) + " INTEGER";
  for (int k = 1; k <= edition::NoteCount; ++k) cols += ", n" + std::to_string(k) + " TEXT";
  return cols;
}

// The scientific-name and common-name keys as SQLite builds them.
inline std::string SqlSciKey() {
  return edition::SciNameFieldCount == 2 ? "upper(f1), upper(f2)" : "upper(f1)";
}
inline std::string SqlComKey() {
  return "upper(f" + std::to_string(edition::CommonNameField) + ")";
}

// The table and its two indexes: no scientific name twice.
inline std::string SqlCreatePlants(const std::string& table) {
  return "CREATE TABLE " + table + "(" + SqlColumns() + ");\nCREATE UNIQUE INDEX " + table +
         "_sci ON " + table + "(" + SqlSciKey() + ");\nCREATE INDEX " + table + "_com ON " + table +
         "(" + SqlComKey() + ");\n";
}

}  // namespace kv::bench
