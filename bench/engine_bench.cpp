// The file engine on a full-sized index: 32,766 keys in random order are
// inserted, each found exactly, each found by a key just below it, all
// stepped through forwards and backwards, then all removed. For each kind of
// operation: the time per operation, the page reads and writes per operation
// (counted at the file layer), and the time of the same work in SQLite
// (in-process, a table with an index, prepared statements) as a ratio, once
// with its usual page cache and once with five pages, as the engine's first
// design had.
//
//   engine_bench [KEYS [SEED]]
//
// Each phase starts with the index just opened (an empty page cache) and
// ends with it closed, so the writes of the changed pages left in the cache
// count with the phase that changed them.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_doubles.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/services.hpp"
#include "store/index_file.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"

#ifdef KV_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace kv {
namespace {

// Counts the reads and writes that reach the files.
class CountingFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int64_t reads = 0;
  int64_t writes = 0;

 protected:
  std::unique_ptr<BlockFile> WrapFile(std::string_view, std::unique_ptr<BlockFile> file) override {
    return std::make_unique<File>(*this, std::move(file));
  }

 private:
  class File final : public ForwardingBlockFile {
   public:
    File(CountingFileSystem& fs, std::unique_ptr<BlockFile> file)
        : ForwardingBlockFile(std::move(file)), fs_(fs) {}
    int ReadAt(int64_t offset, void* buffer, size_t length) override {
      ++fs_.reads;
      return ForwardingBlockFile::ReadAt(offset, buffer, length);
    }
    int WriteAt(int64_t offset, const void* buffer, size_t length) override {
      ++fs_.writes;
      return ForwardingBlockFile::WriteAt(offset, buffer, length);
    }

   private:
    CountingFileSystem& fs_;
  };
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Keys like the program's: capitals, spaces and a few other characters,
// 6 to 35 long, all different.
std::vector<std::string> MakeKeys(int count, std::mt19937& rng) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEIOU'.-";
  std::vector<std::string> keys;
  std::vector<std::string> sorted;
  while (static_cast<int>(keys.size()) < count) {
    const int length = 6 + static_cast<int>(rng() % 30);
    std::string key;
    for (int i = 0; i < length; ++i) key.push_back(kChars[rng() % (sizeof kChars - 1)]);
    key = key.substr(0, static_cast<size_t>(MaxKeyLength));
    keys.push_back(key);
    if (static_cast<int>(keys.size()) == count) {
      sorted = keys;
      std::sort(sorted.begin(), sorted.end());
      sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
      keys = sorted;
      std::shuffle(keys.begin(), keys.end(), rng);
    }
  }
  return keys;
}

// A key just below the given one that is not itself a key: the last
// character lowered and the key cut there, so that find-at-least lands on the
// given key or a nearby one.
std::string KeyBelow(const std::string& key) {
  std::string below = key;
  below.back() = static_cast<char>(static_cast<unsigned char>(below.back()) - 1);
  return below;
}

struct Phase {
  const char* name;
  int64_t ops = 0;
  double engine_seconds = 0;
  int64_t reads = 0;
  int64_t writes = 0;
  int64_t most_reads = 0;            // the most reads of a single operation
  double sqlite_seconds = -1;        // SQLite with its usual page cache
  double sqlite_small_seconds = -1;  // SQLite with a cache of five pages, as the engine's
};

class EngineRun {
 public:
  EngineRun(CountingFileSystem& files, std::string name) : files_(files), name_(std::move(name)) {}

  template <typename Body>
  void Time(Phase& phase, Body body, bool create = false) {
    ResetPageCache();
    const int64_t reads = files_.reads;
    const int64_t writes = files_.writes;
    const auto start = Clock::now();
    if (create)
      CreateIndexFile(ix_, name_, MaxKeyLength, false);
    else
      OpenIndexFile(ix_, name_, MaxKeyLength, false);
    if (!LastOpOK) {
      std::fprintf(stderr, "cannot open %s\n", name_.c_str());
      std::exit(1);
    }
    body(phase);
    CloseIndexFile(ix_);
    phase.engine_seconds = Seconds(Clock::now() - start);
    phase.reads = files_.reads - reads;
    phase.writes = files_.writes - writes;
  }

  // Runs one operation, noting the most reads any one of them needed.
  template <typename Op>
  void Count(Phase& phase, Op op) {
    const int64_t before = files_.reads;
    op();
    phase.most_reads = std::max(phase.most_reads, files_.reads - before);
    ++phase.ops;
  }

  IndexFile& ix() { return ix_; }

 private:
  CountingFileSystem& files_;
  std::string name_;
  IndexFile ix_;
};

void Fail(const char* what) {
  std::fprintf(stderr, "engine benchmark: %s\n", what);
  std::exit(1);
}

#ifdef KV_BENCH_SQLITE
class SqliteRun {
 public:
  SqliteRun(const std::string& path, int cache_pages) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) Fail("cannot open the SQLite database");
    // The same care for the disk as the engine takes: it writes pages
    // lazily, keeps no journal, and syncs once a phase, as its index closes.
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA journal_mode=MEMORY");
    if (cache_pages > 0) Exec(("PRAGMA cache_size=" + std::to_string(cache_pages)).c_str());
    Exec("CREATE TABLE keys(key TEXT NOT NULL, rec INTEGER NOT NULL)");
    Exec("CREATE UNIQUE INDEX keys_key ON keys(key)");
  }
  ~SqliteRun() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
    statements_.push_back(s);
    return s;
  }
  // One phase in one transaction.
  double Time(const std::function<void()>& body) {
    const auto start = Clock::now();
    Exec("BEGIN");
    body();
    Exec("COMMIT");
    return Seconds(Clock::now() - start);
  }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

void BindText(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Steps a statement to its end; answers the rows it gave.
int64_t Drain(sqlite3_stmt* s) {
  int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ++rows;
    // Read the row as the engine hands one back.
    (void)sqlite3_column_text(s, 0);
    (void)sqlite3_column_int(s, 1);
  }
  if (rc != SQLITE_DONE) Fail("SQLite statement failed");
  sqlite3_reset(s);
  return rows;
}

// The benchmark's work in SQLite; the times go to field of each phase.
void RunSqlite(const std::string& path, int cache_pages, const std::vector<std::string>& keys,
               const std::vector<std::string>& lookup, const std::vector<std::string>& removal,
               const std::vector<Phase*>& phases, double Phase::*field) {
  SqliteRun db(path, cache_pages);
  sqlite3_stmt* ins = db.Prepare("INSERT INTO keys(key, rec) VALUES(?1, ?2)");
  sqlite3_stmt* find = db.Prepare("SELECT rec FROM keys WHERE key = ?1");
  sqlite3_stmt* least =
      db.Prepare("SELECT key, rec FROM keys WHERE key >= ?1 ORDER BY key LIMIT 1");
  sqlite3_stmt* up = db.Prepare("SELECT key, rec FROM keys ORDER BY key");
  sqlite3_stmt* down = db.Prepare("SELECT key, rec FROM keys ORDER BY key DESC");
  sqlite3_stmt* del = db.Prepare("DELETE FROM keys WHERE key = ?1");
  phases[0]->*field = db.Time([&] {
    for (size_t i = 0; i < keys.size(); ++i) {
      BindText(ins, 1, keys[i]);
      sqlite3_bind_int(ins, 2, static_cast<int>(i + 1));
      Drain(ins);
    }
  });
  phases[1]->*field = db.Time([&] {
    for (const std::string& k : lookup) {
      BindText(find, 1, k);
      if (Drain(find) != 1) Fail("SQLite lost a key");
    }
  });
  phases[2]->*field = db.Time([&] {
    for (const std::string& k : lookup) {
      const std::string below = KeyBelow(k);
      BindText(least, 1, below);
      Drain(least);
    }
  });
  phases[3]->*field = db.Time([&] { Drain(up); });
  phases[4]->*field = db.Time([&] { Drain(down); });
  phases[5]->*field = db.Time([&] {
    for (const std::string& k : removal) {
      BindText(del, 1, k);
      Drain(del);
    }
  });
}
#endif

int Main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : kMaxRecordCount - 1;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  if (count < 1 || count > kMaxRecordCount - 1) Fail("KEYS must be 1 to 32766");

  std::string pattern = (std::filesystem::temp_directory_path() / "kvbenchXXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a temporary directory");
  const std::string dir = pattern;

  std::unique_ptr<FileSystem> posix = MakePosixFileSystem();
  CountingFileSystem files(*posix);
  Services().files = &files;
  ResetFileEngine();

  std::mt19937 rng(seed);
  const std::vector<std::string> keys = MakeKeys(count, rng);
  std::vector<std::string> lookup = keys;
  std::shuffle(lookup.begin(), lookup.end(), rng);
  std::vector<std::string> removal = keys;
  std::shuffle(removal.begin(), removal.end(), rng);

  Phase insert{"insert"}, exact{"exact find"}, at_least{"find at least"}, forward{"step forward"},
      backward{"step backward"}, remove{"remove"};
  int height = 0;
  int16_t pages = 0;

  try {
    EngineRun run(files, dir + "/BENCH.SIX");
    run.Time(
        insert,
        [&](Phase& p) {
          for (size_t i = 0; i < keys.size(); ++i) {
            run.Count(p, [&] {
              int16_t rec_no = static_cast<int16_t>(i + 1);
              IndexKey key(keys[i]);
              InsertKey(run.ix(), rec_no, key);
              if (!LastOpOK) Fail("insert refused");
            });
          }
        },
        true);
    run.Time(exact, [&](Phase& p) {
      for (const std::string& k : lookup) {
        run.Count(p, [&] {
          int16_t rec_no = 0;
          IndexKey key(k);
          FindExactKey(run.ix(), rec_no, key);
          if (!LastOpOK) Fail("key not found");
        });
      }
      for (int16_t page = run.ix().Root; page != 0; page = FetchPage(run.ix(), page).LeftChild)
        ++height;
      pages = RecordCount(run.ix().pages);
      if (!CheckIndexTree(run.ix()).empty()) Fail("the tree is not sound");
    });
    run.Time(at_least, [&](Phase& p) {
      for (const std::string& k : lookup) {
        run.Count(p, [&] {
          int16_t rec_no = 0;
          IndexKey key(KeyBelow(k));
          FindKeyAtLeast(run.ix(), rec_no, key);
        });
      }
    });
    run.Time(forward, [&](Phase& p) {
      int16_t rec_no = 0;
      IndexKey key;
      for (;;) {
        bool more = false;
        run.Count(p, [&] {
          StepNextKey(run.ix(), rec_no, key);
          more = LastOpOK;
        });
        if (!more) break;
      }
    });
    run.Time(backward, [&](Phase& p) {
      int16_t rec_no = 0;
      IndexKey key;
      for (;;) {
        bool more = false;
        run.Count(p, [&] {
          StepPrevKey(run.ix(), rec_no, key);
          more = LastOpOK;
        });
        if (!more) break;
      }
    });
    run.Time(remove, [&](Phase& p) {
      for (const std::string& k : removal) {
        run.Count(p, [&] {
          int16_t rec_no = 0;
          IndexKey key(k);
          RemoveKey(run.ix(), rec_no, key);
          if (!LastOpOK) Fail("remove found nothing");
        });
      }
      if (run.ix().Root != 0) Fail("the emptied tree has a root");
    });
  } catch (const ProgramHalt&) {
    std::fputs(HaltReport().c_str(), stderr);
    return 1;
  }

#ifdef KV_BENCH_SQLITE
  RunSqlite(dir + "/bench.sqlite", 0, keys, lookup, removal,
            {&insert, &exact, &at_least, &forward, &backward, &remove}, &Phase::sqlite_seconds);
  RunSqlite(dir + "/small.sqlite", kFewestCacheSlots, keys, lookup, removal,
            {&insert, &exact, &at_least, &forward, &backward, &remove},
            &Phase::sqlite_small_seconds);
#endif

  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  std::printf("File engine, %d keys in random order, key length %d, page %d bytes\n", count,
              MaxKeyLength, IndexPageLength(MaxKeyLength));
  std::printf("tree of %d levels in %d pages (header included), cache of %d pages\n", height,
              static_cast<int>(pages), kPageCacheSlots);
  std::printf("%-14s %7s %9s %9s %9s %6s %10s %7s %10s %7s\n", "operation", "ops", "us/op",
              "reads/op", "writes/op", "most", "sqlite us", "ratio", "sqlite5 us", "ratio");
  for (const Phase* p : {&insert, &exact, &at_least, &forward, &backward, &remove}) {
    const double ops = static_cast<double>(std::max<int64_t>(p->ops, 1));
    const double us = p->engine_seconds * 1e6 / ops;
    std::printf("%-14s %7lld %9.3f %9.3f %9.3f %6lld", p->name, static_cast<long long>(p->ops), us,
                static_cast<double>(p->reads) / ops, static_cast<double>(p->writes) / ops,
                static_cast<long long>(p->most_reads));
    for (double seconds : {p->sqlite_seconds, p->sqlite_small_seconds}) {
      if (seconds >= 0) {
        const double sq = seconds * 1e6 / ops;
        std::printf(" %10.3f %7.2f", sq, us / sq);
      } else {
        std::printf(" %10s %7s", "-", "-");
      }
    }
    std::printf("\n");
  }
  std::printf("most: the most page reads of one operation\n");
  std::printf("sqlite: its usual page cache; sqlite5: a cache of %d pages, as the engine's first\n",
              kFewestCacheSlots);
  std::printf("ratio: engine time / SQLite time (below 1: the engine is faster)\n");
  std::printf("steps: one operation per entry plus the last call that finds no more\n");
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) { return kv::Main(argc, argv); }
