// The criteria and notes searches on a full-sized file set: 32,766 plants
// with random criteria, uses and notes. Timed: loading the criteria list,
// narrowing it by 1, 3 and 10 criteria, and a notes scan of the whole file.
// For each: the time, the peak of heap bytes in use above the start of the
// step, and the same selection done by SQLite in the same run (a table of
// the same records on disk, the same predicates, LIKE for the notes) as a
// ratio of the times.
//
//   search_bench [PLANTS [SEED]]
//
// The memory figure of the program counts every allocation through operator
// new; SQLite's is its own high-water mark (sqlite3_memory_highwater). For
// the two steps that read the whole data file, the reads that reached the
// file (each one system call) and the time over the I/O floor, one
// sequential read of the data file in 1 MiB transfers.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "heap_meter.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/form_layout.hpp"
#include "platform/file_doubles.hpp"
#include "platform/files.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"
#include "search/criteria_list.hpp"
#include "search/notes_scan.hpp"
#include "store/index_file.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

#ifdef KV_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "search benchmark: %s\n", what);
  std::exit(1);
}

struct Measure {
  double seconds = 0;
  int64_t peak_bytes = 0;
  int64_t found = 0;
  int64_t reads = 0;
};

// Counts the reads that reach the files.
FaultyFileSystem* counting_files = nullptr;

Measure Run(const std::function<int64_t()>& body) {
  const int64_t base = bench::StartHeapPeak();
  const int64_t reads = counting_files->reads();
  const auto start = Clock::now();
  Measure m;
  m.found = body();
  m.seconds = Seconds(Clock::now() - start);
  m.peak_bytes = bench::HeapPeakAbove(base);
  m.reads = counting_files->reads() - reads;
  return m;
}

// One sequential read of the file in 1 MiB transfers, the fastest of five.
double FloorSeconds(const std::string& path) {
  std::vector<char> block(1 << 20);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) Fail("cannot read the data file");
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

void ReportIo(const Measure& m, double floor) {
  std::printf("%-26s %lld reads of the data file, I/O floor %.4f s, x%.1f of it\n", "",
              static_cast<long long>(m.reads), floor, m.seconds / floor);
}

const char* kWords[] = {"oak",   "maple", "shade",  "wet",    "dry",   "bark",   "berries",
                        "birds", "hedge", "screen", "winter", "bloom", "native", "fragrant"};

PlantRec RandomPlant(int i, std::mt19937& rng) {
  PlantRec rec{};
  char sci[40];
  std::snprintf(sci, sizeof sci, "Genus%05d species", i);
  if (edition::SciNameFieldCount == 2) {
    SetFieldText(rec, 1, std::string(sci).substr(0, 10));
    SetFieldText(rec, 2, "species");
  } else {
    SetFieldText(rec, 1, sci);
    SetFieldText(rec, 3, "Family");
  }
  SetFieldText(rec, edition::CommonNameField, "Common " + std::to_string(i));
  for (int k = 1; k <= edition::CritCount; ++k) {
    // Most plants have most criteria chosen, a few left at No Choice.
    std::uniform_int_distribution<int> code(0, ChoiceCatalog[k].Count);
    rec.Crit[k - 1] = static_cast<uint8_t>(code(rng));
  }
  std::uniform_int_distribution<int> use(0, ChoiceCatalog[kUsesCriterion].Count);
  for (auto& u : rec.Uses) u = static_cast<uint8_t>(use(rng));
  std::uniform_int_distribution<int> word(0, std::size(kWords) - 1);
  for (auto& line : rec.Notes) {
    std::string text;
    for (int w = 0; w < 4; ++w) text += std::string(w ? " " : "") + kWords[word(rng)];
    line = text;
  }
  return rec;
}

// The template of the first n criteria taken from a plant of the file, so
// that every narrowing finds at least that plant.
PlantRec TemplateOf(const PlantRec& plant, int n) {
  PlantRec t{};
  for (int k = 0; k < n; ++k) t.Crit[k] = plant.Crit[k];
  return t;
}

#ifdef KV_BENCH_SQLITE
class Sqlite {
 public:
  explicit Sqlite(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Fail("cannot open the SQLite database");
    Exec("PRAGMA synchronous=OFF");
    Exec("PRAGMA journal_mode=MEMORY");
    std::string sql = "CREATE TABLE plants(recno INTEGER PRIMARY KEY";
    for (int k = 1; k <= 23; ++k) sql += ", c" + std::to_string(k) + " INTEGER";
    for (int j = 1; j <= 5; ++j) sql += ", u" + std::to_string(j) + " INTEGER";
    sql += ", note1 TEXT, note2 TEXT, note3 TEXT)";
    Exec(sql.c_str());
  }
  ~Sqlite() { sqlite3_close(db_); }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  }
  void Insert(const std::vector<PlantRec>& plants) {
    std::string sql = "INSERT INTO plants VALUES(?";
    for (int i = 0; i < 31; ++i) sql += ",?";
    sql += ")";
    sqlite3_stmt* s = Prepare(sql);
    Exec("BEGIN");
    for (size_t i = 0; i < plants.size(); ++i) {
      const PlantRec& p = plants[i];
      sqlite3_bind_int(s, 1, static_cast<int>(i + 1));
      for (int k = 0; k < 23; ++k) sqlite3_bind_int(s, 2 + k, p.Crit[k]);
      for (int j = 0; j < 5; ++j) sqlite3_bind_int(s, 25 + j, p.Uses[j]);
      for (int n = 0; n < 3; ++n)
        sqlite3_bind_text(s, 30 + n, p.Notes[n].view().data(), p.Notes[n].size(), SQLITE_TRANSIENT);
      if (sqlite3_step(s) != SQLITE_DONE) Fail(sqlite3_errmsg(db_));
      sqlite3_reset(s);
    }
    Exec("COMMIT");
    sqlite3_finalize(s);
  }
  // Runs a query and counts its rows, keeping what the program keeps: the
  // record number and the 28 codes for the load, the record number else.
  Measure Query(const std::string& sql) {
    sqlite3_db_release_memory(db_);
    sqlite3_memory_highwater(1);
    const int64_t base = sqlite3_memory_used();
    const auto start = Clock::now();
    sqlite3_stmt* s = Prepare(sql);
    std::vector<std::vector<uint8_t>> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<uint8_t> row(static_cast<size_t>(sqlite3_column_count(s)) * 2);
      for (int c = 0; c < sqlite3_column_count(s); ++c)
        row[static_cast<size_t>(c)] = static_cast<uint8_t>(sqlite3_column_int(s, c));
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    Measure m;
    m.seconds = Seconds(Clock::now() - start);
    m.peak_bytes = sqlite3_memory_highwater(0) - base;
    m.found = static_cast<int64_t>(rows.size());
    return m;
  }

 private:
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      Fail(sqlite3_errmsg(db_));
    return s;
  }
  sqlite3* db_ = nullptr;
};

std::string WhereOf(const PlantRec& t) {
  std::string where;
  for (int k = 0; k < 23; ++k) {
    if (t.Crit[k] == 0) continue;
    where += where.empty() ? " WHERE " : " AND ";
    where += "c" + std::to_string(k + 1) + "=" + std::to_string(t.Crit[k]);
  }
  return where;
}
#endif

void Report(const char* what, const Measure& ours, const Measure* theirs) {
  std::printf("%-26s %9.4f s %10.1f KiB %6lld found", what, ours.seconds,
              static_cast<double>(ours.peak_bytes) / 1024.0, static_cast<long long>(ours.found));
  if (theirs != nullptr) {
    std::printf("   SQLite %9.4f s %10.1f KiB %6lld found   time x%.2f", theirs->seconds,
                static_cast<double>(theirs->peak_bytes) / 1024.0,
                static_cast<long long>(theirs->found), ours.seconds / theirs->seconds);
  }
  std::printf("\n");
}

int Main(int argc, char** argv) {
  const int plants = argc > 1 ? std::atoi(argv[1]) : 32766;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
  if (plants < 1 || plants > 32766) Fail("PLANTS must be 1 to 32766");

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv-search-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto posix = MakePosixFileSystem();
  auto files = std::make_unique<FaultyFileSystem>(*posix);
  counting_files = files.get();
  ScriptConsole console;
  FixedSystemInfo system;
  Services().files = files.get();
  Services().console = &console;
  Services().system = &system;
  ResetParams();
  FillFormLayout();
  BuildCatalogs();
  BuildChoiceCatalog();
  SetWindowTable();
  InitWindows();
  ResetFileEngine();

  std::mt19937 rng(seed);
  std::vector<PlantRec> all;
  all.reserve(static_cast<size_t>(plants));
  for (int i = 1; i <= plants; ++i) all.push_back(RandomPlant(i, rng));

  FileSet& fs = TheFileSet();
  const std::string base = (dir / "BENCH").string();
  if (CreateSetFiles(fs, base) != 0) Fail("cannot create the file set");
  const auto build_start = Clock::now();
  for (const PlantRec& p : all) StorePlant(fs, p);
  CloseSetFiles(fs);
  if (OpenSetFiles(fs, base) != 0) Fail("cannot open the file set");
  std::printf("%s: %d plants stored in %.2f s (record %d bytes)\n",
              std::string(edition::ShortName).c_str(), plants, Seconds(Clock::now() - build_start),
              edition::RecordLength);

#ifdef KV_BENCH_SQLITE
  Sqlite sqlite((dir / "bench.sqlite").string());
  sqlite.Insert(all);
#endif

  const double floor = FloorSeconds(DataFileName(base));
  FoundList full;
  const Measure load = Run([&] { return LoadCriteriaList(full); });
#ifdef KV_BENCH_SQLITE
  std::string columns = "recno";
  for (int k = 1; k <= 23; ++k) columns += ", c" + std::to_string(k);
  for (int j = 1; j <= 5; ++j) columns += ", u" + std::to_string(j);
  const Measure sql_load = sqlite.Query("SELECT " + columns + " FROM plants");
  Report("load criteria list", load, &sql_load);
#else
  Report("load criteria list", load, nullptr);
#endif
  ReportIo(load, floor);

  const PlantRec& probe = all[all.size() / 2];
  for (int n : {1, 3, 10}) {
    const PlantRec t = TemplateOf(probe, n);
    FoundList into;
    int16_t count = 0;
    const Measure narrow = Run([&] {
      NarrowList(t, full, into, count);
      return count;
    });
    const std::string what = "narrow by " + std::to_string(n) + " criteria";
#ifdef KV_BENCH_SQLITE
    const Measure sql_narrow = sqlite.Query("SELECT recno FROM plants" + WhereOf(t));
    Report(what.c_str(), narrow, &sql_narrow);
#else
    Report(what.c_str(), narrow, nullptr);
#endif
  }

  PlantRec notes{};
  notes.Notes[0] = "Fragrant";
  notes.Notes[2] = "birds winter";
  FoundList found;
  int32_t count = 0;
  const Measure scan = Run([&] {
    ScanNotes(notes, found, count);
    return count;
  });
#ifdef KV_BENCH_SQLITE
  const Measure sql_scan = sqlite.Query(
      "SELECT recno FROM plants WHERE note1 LIKE '%Fragrant%' OR note3 LIKE '%birds winter%'");
  Report("notes scan", scan, &sql_scan);
#else
  Report("notes scan", scan, nullptr);
#endif
  ReportIo(scan, floor);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("process peak resident set: %ld KiB\n", usage.ru_maxrss);

  CloseSetFiles(fs);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) { return kv::Main(argc, argv); }
