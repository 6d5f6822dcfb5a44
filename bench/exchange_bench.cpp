// Import, export, merge, rebuild and check on a full-sized file set: 32,766
// generated plants (66 of the lines repeat an earlier plant, so the
// rebuild's dedup has work). Timed, with the peak of heap bytes in use above
// the start of each job, and the same job done by SQLite in the same run as
// a ratio of the times:
//   import   the coded text into a table with a unique index on the
//            scientific-name key and one on the common-name key, in one
//            transaction, repeated keys ignored (the same dedup);
//   export   the records in scientific-name order, each form;
//   merge    two halves into a new table, first copies kept;
//   rebuild  both indexes made again;
//   check    PRAGMA integrity_check against the set checker.
// The floor is the time of reading the data file once, record by record.
//
//   exchange_bench [PLANTS]
//
// Both sides parse and format lines with the same code; SQLite runs with
// synchronous=OFF, as the file engine never syncs either.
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
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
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
};

Measure Time(const std::function<void()>& job) {
  const int64_t base = bench::StartHeapPeak();
  const auto start = Clock::now();
  job();
  Measure m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.peak_bytes = bench::HeapPeakAbove(base);
  return m;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "exchange benchmark: %s\n", what.c_str());
  std::exit(1);
}

class Quiet final : public ExchangeReport {
 public:
  void BeginProgress(std::string_view) override {}
  void Progress(int32_t, int32_t) override {}
  void EndProgress() override {}
  void Alert(const AlertEntry&) override {}
};

void Row(const char* job, const Measure& ours, const Measure* theirs) {
  std::printf("%-22s %9.3f s %10.1f KB", job, ours.seconds, ours.peak_bytes / 1024.0);
  if (theirs != nullptr)
    std::printf("   SQLite %9.3f s %10.1f KB   ratio %5.2f", theirs->seconds,
                theirs->peak_bytes / 1024.0, ours.seconds / theirs->seconds);
  std::printf("\n");
}

#ifdef KV_BENCH_SQLITE
class Sqlite {
 public:
  explicit Sqlite(const std::string& path) {
    std::filesystem::remove(path);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Fail("cannot open the SQLite database");
    Exec("PRAGMA synchronous=OFF");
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
  static void CreateTable(Sqlite& db, const std::string& table) {
    db.Exec(("CREATE TABLE " + table +
             "(id INTEGER PRIMARY KEY, sci BLOB, com BLOB, rec BLOB);"
             "CREATE UNIQUE INDEX " +
             table + "_sci ON " + table +
             "(sci);"
             "CREATE INDEX " +
             table + "_com ON " + table + "(com);")
                .c_str());
  }
  // The import: the same parser, the keys and the record stored.
  void Import(const std::string& table, const std::string& text_path) {
    CreateTable(*this, table);
    Exec("BEGIN");
    const std::string sql = "INSERT OR IGNORE INTO " + table + "(sci, com, rec) VALUES(?,?,?)";
    sqlite3_stmt* s = Prepare(sql.c_str());
    std::unique_ptr<TextReader> reader;
    if (OpenTextFile(*Services().files, text_path, &reader) != io::kOk) Fail(text_path);
    while (!reader->AtEnd()) {
      PlantRec rec;
      ParseImportLine(*reader, rec);
      const IndexKey sci = MakeSciKey(rec);
      const IndexKey com = MakeComKey(rec.CommonName.view());
      const RecordBytes bytes = EncodeRecord(rec);
      sqlite3_bind_blob(s, 1, sci.view().data(), sci.size(), SQLITE_TRANSIENT);
      sqlite3_bind_blob(s, 2, com.view().data(), com.size(), SQLITE_TRANSIENT);
      sqlite3_bind_blob(s, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(s) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec("COMMIT");
  }
  void Export(const std::string& table, ExportForm form, const std::string& path) {
    const std::string sql = "SELECT rec FROM " + table + " ORDER BY sci";
    sqlite3_stmt* s = Prepare(sql.c_str());
    FILE* out = std::fopen(path.c_str(), "wb");
    while (sqlite3_step(s) == SQLITE_ROW) {
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
      const PlantRec rec = DecodeRecord(
          std::span<const uint8_t>(bytes, static_cast<size_t>(sqlite3_column_bytes(s, 0))));
      const std::string line = ExportLine(rec, form) + "\r\n";
      std::fwrite(line.data(), 1, line.size(), out);
    }
    std::fclose(out);
    sqlite3_finalize(s);
  }
  void Merge(const std::string& into, const std::string& a, const std::string& b) {
    CreateTable(*this, into);
    Exec("BEGIN");
    for (const std::string& from : {a, b})
      Exec(("INSERT OR IGNORE INTO " + into + "(sci, com, rec) SELECT sci, com, rec FROM " + from +
            " ORDER BY id")
               .c_str());
    Exec("COMMIT");
  }
  void Rebuild(const std::string& table) { Exec(("REINDEX " + table).c_str()); }
  void Check() {
    sqlite3_stmt* s = Prepare("PRAGMA integrity_check");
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
  auto files = MakePosixFileSystem();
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
  for (const auto& [file, part] : {std::pair{"ALL.TXT", &all}, std::pair{"HALF1.TXT", &first},
                                   std::pair{"HALF2.TXT", &second}})
    if (!bench::WriteTextFile(d + file, bench::CodedText(*part))) Fail(d + file);

  Quiet quiet;
  std::printf("%s: %d plant lines (%d repeated), timings of one run\n",
              std::string(edition::ShortName).c_str(), plants, repeats);

  ImportResult imported;
  const Measure import = Time([&] { imported = ImportSet(d + "ALL", d + "ALL.TXT", quiet); });
  if (imported.rebuild.keys_added != plants - repeats) Fail("the import lost plants");
  ImportSet(d + "HALF1", d + "HALF1.TXT", quiet);
  ImportSet(d + "HALF2", d + "HALF2.TXT", quiet);

  const Measure floor = Time([&] {
    DataFile data;
    OpenDataFile(data, DataFileName(d + "ALL"), edition::RecordLength);
    std::array<uint8_t, edition::RecordLength> buffer{};
    for (int r = 1; r < RecordCount(data); ++r) ReadRecord(data, static_cast<int16_t>(r), buffer);
    data.file.reset();
  });
  const ExportForm forms[] = {ExportForm::kCoded, ExportForm::kDescriptive, ExportForm::kNamesOnly};
  const char* form_names[] = {"export coded", "export descriptive", "export names"};
  Measure exports[3];
  for (int f = 0; f < 3; ++f)
    exports[f] = Time([&] {
      if (ExportSet(d + "ALL", forms[f], quiet).failure != 0) Fail("export");
    });
  const std::vector<std::string> halves = {d + "HALF1", d + "HALF2"};
  const Measure merge = Time([&] { MergeSets(d + "MERGED", halves, quiet); });
  const Measure rebuild = Time([&] { RebuildIndexes(d + "ALL", quiet); });
  std::vector<std::string> problems;
  const Measure check = Time([&] { problems = CheckFileSet(d + "ALL"); });
  if (!problems.empty()) Fail("the set is not sound: " + problems.front());

#ifdef KV_BENCH_SQLITE
  Sqlite db(d + "bench.sqlite");
  const Measure s_import = db.Time([&] { db.Import("p", d + "ALL.TXT"); });
  db.Import("h1", d + "HALF1.TXT");
  db.Import("h2", d + "HALF2.TXT");
  Measure s_exports[3];
  for (int f = 0; f < 3; ++f)
    s_exports[f] = db.Time([&] { db.Export("p", forms[f], d + "sqlite.txt"); });
  const Measure s_merge = db.Time([&] { db.Merge("m", "h1", "h2"); });
  const Measure s_rebuild = db.Time([&] { db.Rebuild("p"); });
  const Measure s_check = db.Time([&] { db.Check(); });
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
  Row("floor: read data once", floor, nullptr);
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
