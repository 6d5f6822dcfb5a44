// Import, export, merge, rebuild and check on a full-sized file set: 32,766
// generated plants (65 of the lines repeat an earlier plant, so the
// rebuild's dedup has work), in this process. For each job: the time; the
// peak of heap bytes in use above its start; the reads and writes that
// reached the files (each one system call) and the time over the I/O floor
// (one sequential read of the job's input files and one write of as many
// bytes as its outputs, io_floor.hpp); and the same job done by SQLite in
// the same run, as a ratio of the times. SQLite keeps the plants in a table
// of the text's fields and builds its own keys (bench_plants.hpp):
//   import   the same text parsed and INSERT OR IGNORE-d in one transaction
//            (a scientific name met again is left out, as the rebuild does);
//   export   the table in scientific-name order, each form;
//   merge    two halves' tables into a new one, first copies kept;
//   rebuild  REINDEX;
//   check    PRAGMA integrity_check against the set checker.
//
//   exchange_bench [PLANTS]
//
// SQLite runs with its default synchronous=FULL: the file engine, too, makes
// every job durable before it ends.
// jobs_bench times the same jobs as whole programs.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_plants.hpp"
#include "exchange/exchange_report.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange/import_line.hpp"
#include "exchange/merge.hpp"
#include "exchange/rebuild.hpp"
#include "exchange/set_check.hpp"
#include "heap_meter.hpp"
#include "io_floor.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "platform/file_doubles.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "platform/text_files.hpp"
#include "store/index_file.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"

#ifdef KV_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

struct Measure {
  double seconds = 0;
  int64_t peak_bytes = 0;
  int64_t calls = -1;  // reads and writes that reached the files
  double floor = -1;   // the job's I/O floor in seconds
};

// Counts the reads and writes of the program's files.
FaultyFileSystem* counting_files = nullptr;

Measure Time(const std::function<void()>& job) {
  const int64_t base = bench::StartHeapPeak();
  const int64_t calls = counting_files->reads() + counting_files->writes();
  const auto start = Clock::now();
  job();
  Measure m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.peak_bytes = bench::HeapPeakAbove(base);
  m.calls = counting_files->reads() + counting_files->writes() - calls;
  return m;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "exchange benchmark: %s\n", what.c_str());
  std::exit(1);
}

void Row(const char* job, const Measure& ours, const Measure* theirs) {
  std::printf("%-20s %8.4f s %8.1f KiB %6lld calls  floor x%5.1f", job, ours.seconds,
              ours.peak_bytes / 1024.0, static_cast<long long>(ours.calls),
              ours.seconds / ours.floor);
  if (theirs != nullptr)
    std::printf("   SQLite %8.4f s %8.1f KiB   ratio %5.2f", theirs->seconds,
                theirs->peak_bytes / 1024.0, ours.seconds / theirs->seconds);
  std::printf("\n");
}

// The job's I/O floor: the fastest of five.
double Floor(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
             const std::string& scratch) {
  const int64_t bytes = bench::BytesOf(outputs);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const double seconds = bench::FloorSeconds(inputs, bytes, scratch);
    if (seconds < 0) Fail("cannot measure the I/O floor");
    best = std::min(best, seconds);
  }
  return best;
}

std::vector<std::string> SetFiles(const std::string& base) {
  return {DataFileName(base), SciIndexName(base), ComIndexName(base)};
}

#ifdef KV_BENCH_SQLITE
class Sqlite {
 public:
  explicit Sqlite(const std::string& path) {
    std::filesystem::remove(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Fail("cannot open the SQLite database");
  }
  ~Sqlite() { sqlite3_close(db_); }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
    return s;
  }
  // The import: the same text through the same parser, one row of fields
  // a plant; SQLite's indexes make the keys.
  void Import(const std::string& table, const std::string& text_path) {
    Exec(bench::SqlCreatePlants(table).c_str());
    Exec("BEGIN");
    std::string sql = "INSERT OR IGNORE INTO " + table + " VALUES(?";
    for (int f = 2; f <= 34; ++f) sql += ",?";
    sql += ")";
    sqlite3_stmt* s = Prepare(sql.c_str());
    std::unique_ptr<TextReader> reader;
    if (OpenTextFile(*Services().files, text_path, &reader) != io::kOk) Fail(text_path);
    while (!reader->AtEnd()) {
      PlantRec rec;
      ParseImportLine(*reader, rec);
      for (int f = 1; f <= 34; ++f) {
        if (f >= 4 && f <= 31) {
          sqlite3_bind_int(s, f, FieldCode(rec, f));
        } else {
          const std::string_view text = FieldText(rec, f);
          sqlite3_bind_text(s, f, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
      }
      if (sqlite3_step(s) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec("COMMIT");
  }
  void Export(const std::string& table, ExportForm form, const std::string& path) {
    const std::string sql = "SELECT * FROM " + table + " ORDER BY " + bench::SqlSciKey();
    sqlite3_stmt* s = Prepare(sql.c_str());
    FILE* out = std::fopen(path.c_str(), "wb");
    std::string line;
    while (sqlite3_step(s) == SQLITE_ROW) {
      PlantRec rec;
      for (int f = 1; f <= 34; ++f) {
        if (f >= 4 && f <= 31) {
          SetFieldCode(rec, f, static_cast<uint8_t>(sqlite3_column_int(s, f - 1)));
        } else {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, f - 1));
          SetFieldText(rec, f,
                       std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, f - 1))));
        }
      }
      line.clear();
      AppendExportLine(line, rec, form);
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
    sqlite3_finalize(s);
  }
  void Merge(const std::string& into, const std::string& a, const std::string& b) {
    Exec(bench::SqlCreatePlants(into).c_str());
    Exec("BEGIN");
    for (const std::string& from : {a, b})
      Exec(
          ("INSERT OR IGNORE INTO " + into + " SELECT * FROM " + from + " ORDER BY rowid").c_str());
    Exec("COMMIT");
  }
  void Rebuild(const std::string& table) { Exec(("REINDEX " + table).c_str()); }
  // The table of the whole set only, as the checker checks one set.
  void Check(const std::string& table) {
    sqlite3_stmt* s = Prepare(("PRAGMA integrity_check(" + table + ")").c_str());
    while (sqlite3_step(s) == SQLITE_ROW) {
    }
    sqlite3_finalize(s);
  }

  Measure Time(const std::function<void()>& job) {
    sqlite3_db_release_memory(db_);
    sqlite3_memory_highwater(1);
    const int64_t base = sqlite3_memory_used();
    const auto start = Clock::now();
    job();
    Measure m;
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.peak_bytes = sqlite3_memory_highwater(0) - base;
    return m;
  }

 private:
  sqlite3* db_ = nullptr;
};
#endif

int Run(int plants) {
  auto posix = MakePosixFileSystem();
  auto files = std::make_unique<FaultyFileSystem>(*posix);
  counting_files = files.get();
  Services().files = files.get();
  ResetParams();
  BuildCatalogs();
  BuildChoiceCatalog();
  ResetFileEngine();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_exchange_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string d = dir.string() + "/";

  const int repeats = plants / 500;
  const std::vector<PlantRec> all = bench::BenchPlants(plants);
  const std::vector<PlantRec> first(all.begin(), all.begin() + plants / 2);
  const std::vector<PlantRec> second(all.begin() + plants / 2, all.end());
  for (const auto& [file, part] : {std::pair{"PLANTS.TXT", &all}, std::pair{"PART1.TXT", &first},
                                   std::pair{"PART2.TXT", &second}})
    if (!bench::WriteTextFile(d + file, bench::CodedText(*part))) Fail(d + file);

  bench::QuietReport quiet;
  std::printf("%s: %d plant lines (%d repeated), timings of one run\n",
              std::string(edition::ShortName).c_str(), plants, repeats);

  ImportResult imported;
  Measure import = Time([&] { imported = ImportSet(d + "ALL", d + "PLANTS.TXT", quiet); });
  if (imported.rebuild.keys_added != plants - repeats) Fail("the import lost plants");
  import.floor = Floor({d + "PLANTS.TXT"}, SetFiles(d + "ALL"), d + "FLOOR.OUT");
  ImportSet(d + "HALF1", d + "PART1.TXT", quiet);
  ImportSet(d + "HALF2", d + "PART2.TXT", quiet);

  const ExportForm forms[] = {ExportForm::kCoded, ExportForm::kDescriptive, ExportForm::kNamesOnly};
  const char* form_names[] = {"export coded", "export descriptive", "export names"};
  Measure exports[3];
  for (int f = 0; f < 3; ++f) {
    exports[f] = Time([&] {
      if (ExportSet(d + "ALL", forms[f], quiet).failure != 0) Fail("export");
    });
    exports[f].floor = Floor({DataFileName(d + "ALL"), SciIndexName(d + "ALL")},
                             {ExportFileName(d + "ALL")}, d + "FLOOR.OUT");
  }
  const std::vector<std::string> halves = {d + "HALF1", d + "HALF2"};
  Measure merge = Time([&] { MergeSets(d + "MERGED", halves, quiet); });
  merge.floor = Floor({DataFileName(d + "HALF1"), DataFileName(d + "HALF2")},
                      SetFiles(d + "MERGED"), d + "FLOOR.OUT");
  Measure rebuild = Time([&] { RebuildIndexes(d + "ALL", quiet); });
  rebuild.floor = Floor({DataFileName(d + "ALL")},
                        {SciIndexName(d + "ALL"), ComIndexName(d + "ALL")}, d + "FLOOR.OUT");
  std::vector<std::string> problems;
  Measure check = Time([&] { problems = CheckFileSet(d + "ALL"); });
  if (!problems.empty()) Fail("the set is not sound: " + problems.front());
  check.floor = Floor(SetFiles(d + "ALL"), {}, d + "FLOOR.OUT");

#ifdef KV_BENCH_SQLITE
  Sqlite db(d + "bench.sqlite");
  const Measure s_import = db.Time([&] { db.Import("p", d + "PLANTS.TXT"); });
  db.Import("h1", d + "PART1.TXT");
  db.Import("h2", d + "PART2.TXT");
  Measure s_exports[3];
  for (int f = 0; f < 3; ++f)
    s_exports[f] = db.Time([&] { db.Export("p", forms[f], d + "sqlite.txt"); });
  const Measure s_merge = db.Time([&] { db.Merge("m", "h1", "h2"); });
  const Measure s_rebuild = db.Time([&] { db.Rebuild("p"); });
  const Measure s_check = db.Time([&] { db.Check("p"); });
  Row("import with rebuild", import, &s_import);
  for (int f = 0; f < 3; ++f) Row(form_names[f], exports[f], &s_exports[f]);
  Row("merge of two halves", merge, &s_merge);
  Row("rebuild", rebuild, &s_rebuild);
  Row("check", check, &s_check);
#else
  Row("import with rebuild", import, nullptr);
  for (int f = 0; f < 3; ++f) Row(form_names[f], exports[f], nullptr);
  Row("merge of two halves", merge, nullptr);
  Row("rebuild", rebuild, nullptr);
  Row("check", check, nullptr);
#endif
  std::printf("calls: reads and writes of the files; floor: the job's time over its I/O floor\n");
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  const int plants = argc > 1 ? std::atoi(argv[1]) : 32766;
  if (plants < 2 || plants > 32766) {
    std::fprintf(stderr, "usage: exchange_bench [PLANTS up to 32766]\n");
    return 2;
  }
  return kv::Run(plants);
}
