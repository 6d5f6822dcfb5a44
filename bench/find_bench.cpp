// The companion tool's find on a full-sized file set (32,766 generated
// plants) against SQLite's equivalent SELECT over the exchange benchmark's
// table, both writing what they find to a file:
//
//   find SET --where zone=4..6 --where 'flower color=1,2,3,4' --where class=2
//
// and SELECT rec FROM p WHERE <the three bytes of rec> ... ORDER BY sci,
// each row decoded and written by the same code as find's output. A second
// SQLite table keeps the criteria in columns of their own, as a schema made
// for SQL would (the same SELECT on columns). Each job runs a number of
// times; the best and the median are shown, in the names and the csv form.
//
//   find_bench [RUNS]
//
// SQLite runs with synchronous=OFF and its default page cache; the file
// engine reads through the operating system's cache as usual.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_plants.hpp"
#include "exchange/csv_form.hpp"
#include "exchange/exchange_report.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "platform/cp437.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "search/plant_query.hpp"
#include "store/index_file.hpp"
#include "tools/util_tool.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"

#ifdef KV_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "find benchmark: %s\n", what.c_str());
  std::exit(1);
}

struct Timing {
  double best = 0, median = 0;  // seconds
};

Timing Time(int runs, const std::function<void()>& job) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    job();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

void Row(const char* job, const Timing& t, const Timing* base) {
  std::printf("%-34s best %8.2f ms  median %8.2f ms", job, t.best * 1e3, t.median * 1e3);
  if (base != nullptr) std::printf("   find/this %5.2f", base->median / t.median);
  std::printf("\n");
}

size_t FileSize(const std::string& path) {
  std::error_code ignored;
  return static_cast<size_t>(std::filesystem::file_size(path, ignored));
}

// The line find writes for a plant in the form asked.
std::string OutputLine(const PlantRec& rec, bool csv) {
  return csv ? CsvRow(rec) + "\r\n" : Cp437ToUtf8(ScientificName(rec)) + "\n";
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
  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      Fail(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      Fail(sqlite3_errmsg(db_));
    return s;
  }
  // The exchange benchmark's table: the keys and the stored record; and a
  // second one with a column for each criterion and use as well.
  void Load(const std::vector<PlantRec>& plants) {
    Exec(
        "CREATE TABLE p(id INTEGER PRIMARY KEY, sci BLOB, com BLOB, rec BLOB);"
        "CREATE UNIQUE INDEX p_sci ON p(sci); CREATE INDEX p_com ON p(com);");
    std::string columns, marks;
    for (int k = 1; k <= 28; ++k) {
      columns += ", c" + std::to_string(k) + " INTEGER";
      marks += ",?";
    }
    Exec("CREATE TABLE q(id INTEGER PRIMARY KEY, sci BLOB, com BLOB, rec BLOB" + columns +
         ");CREATE UNIQUE INDEX q_sci ON q(sci); CREATE INDEX q_com ON q(com);");
    Exec("BEGIN");
    sqlite3_stmt* p = Prepare("INSERT OR IGNORE INTO p(sci, com, rec) VALUES(?,?,?)");
    std::string names;
    for (int k = 1; k <= 28; ++k) names += ", c" + std::to_string(k);
    sqlite3_stmt* q =
        Prepare("INSERT OR IGNORE INTO q(sci, com, rec" + names + ") VALUES(?,?,?" + marks + ")");
    for (const PlantRec& rec : plants) {
      const IndexKey sci = MakeSciKey(rec);
      const IndexKey com = MakeComKey(FieldText(rec, edition::CommonNameField));
      const RecordBytes bytes = EncodeRecord(rec);
      for (sqlite3_stmt* s : {p, q}) {
        sqlite3_bind_blob(s, 1, sci.view().data(), sci.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 2, com.view().data(), com.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      }
      for (int k = 1; k <= 28; ++k) sqlite3_bind_int(q, 3 + k, FieldCode(rec, 3 + k));
      for (sqlite3_stmt* s : {p, q}) {
        if (sqlite3_step(s) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
        sqlite3_reset(s);
      }
    }
    sqlite3_finalize(p);
    sqlite3_finalize(q);
    Exec("COMMIT");
  }
  // The statement, its rows decoded and written to path; the count found.
  int Select(const std::string& sql, bool csv, const std::string& path) {
    sqlite3_stmt* s = Prepare(sql);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (csv) out << CsvHeader() << "\r\n";
    int found = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
      const PlantRec rec = DecodeRecord(
          std::span<const uint8_t>(bytes, static_cast<size_t>(sqlite3_column_bytes(s, 0))));
      out << OutputLine(rec, csv);
      ++found;
    }
    sqlite3_finalize(s);
    return found;
  }

 private:
  sqlite3* db_ = nullptr;
};
#endif

int Run(int runs) {
  auto files = MakePosixFileSystem();
  Services().files = files.get();
  ResetParams();
  BuildCatalogs();
  BuildChoiceCatalog();
  ResetFileEngine();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_find_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string d = dir.string() + "/";

  constexpr int kPlants = 32766;
  std::mt19937 rng(7);
  std::vector<PlantRec> plants;
  std::string text;
  for (int i = 0; i < kPlants; ++i) {
    plants.push_back(bench::RandomPlant(i, rng));
    text += ExportLine(plants.back(), ExportForm::kCoded) + "\r\n";
  }
  {
    std::ofstream out(d + "ALL.TXT", std::ios::binary);
    out << text;
  }
  bench::QuietReport quiet;
  if (ImportSet(d + "ALL", d + "ALL.TXT", quiet).rebuild.keys_added != kPlants)
    Fail("the import lost plants");

  // Criterion k is byte CritOffset + k - 1 of the record, 1-based in SQL.
  auto byte_of = [](int k) {
    return "substr(rec, " + std::to_string(edition::CritOffset + k) + ", 1)";
  };
  const std::string on_bytes =
      "SELECT rec FROM p WHERE " + byte_of(15) + " BETWEEN x'04' AND x'06' AND " + byte_of(10) +
      " IN (x'01', x'02', x'03', x'04') AND " + byte_of(1) + " = x'02' ORDER BY sci";
  const std::string on_columns =
      "SELECT rec FROM q WHERE c15 BETWEEN 4 AND 6 AND c10 IN (1, 2, 3, 4) AND c1 = 2 ORDER BY sci";

  std::printf("%s: find with three conditions on %d plants, %d runs each, output to a file\n",
              std::string(edition::ShortName).c_str(), kPlants, runs);
#ifdef KV_BENCH_SQLITE
  Sqlite db(d + "bench.sqlite");
  db.Load(plants);
#endif
  for (const bool csv : {false, true}) {
    const std::string form = csv ? "csv" : "names";
    const std::vector<std::string> args = {
        "find",    d + "ALL", "--where",  "zone=4..6", "--where", "flower color=1,2,3,4",
        "--where", "class=2", "--format", form};
    const std::string ours = d + "find." + form;
    const Timing find = Time(runs, [&] {
      std::ofstream out(ours, std::ios::binary | std::ios::trunc);
      std::ostringstream err;
      if (RunUtil(args, out, err, false) != 0) Fail("find found nothing: " + err.str());
    });
    std::printf("-- %s output, %zu bytes\n", form.c_str(), FileSize(ours));
    Row(("find (" + form + ")").c_str(), find, nullptr);
#ifdef KV_BENCH_SQLITE
    const std::string theirs = d + "sqlite." + form;
    int found = 0;
    const Timing bytes = Time(runs, [&] { found = db.Select(on_bytes, csv, theirs); });
    std::string a, b;
    {
      std::ifstream x(ours, std::ios::binary), y(theirs, std::ios::binary);
      a.assign(std::istreambuf_iterator<char>(x), {});
      b.assign(std::istreambuf_iterator<char>(y), {});
    }
    if (a != b) Fail("find and SQLite found different plants");
    const Timing columns = Time(runs, [&] { db.Select(on_columns, csv, theirs); });
    Row(("SQLite, bytes of rec (" + std::to_string(found) + " rows)").c_str(), bytes, &find);
    Row("SQLite, a column a criterion", columns, &find);
#endif
  }
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 25;
  if (runs < 1) {
    std::fprintf(stderr, "usage: find_bench [RUNS]\n");
    return 2;
  }
  return kv::Run(runs);
}
