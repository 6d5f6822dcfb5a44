// Whole-file jobs as a user runs them, on a full-sized set (32,766 generated
// plant lines, 65 of them repeats): the companion tool doing each job from
// start to exit, against the sqlite3 shell doing the same job on the same
// data from its own text, in one run, the two taking turns.
//
//   import + rebuild   kvw-util import TEXT SET         the text .import-ed, then
//                                                       INSERT OR IGNORE into a
//                                                       table with a unique index
//                                                       on the scientific name and
//                                                       one on the common name
//   rebuild            kvw-util rebuild SET             REINDEX
//   merge of halves    kvw-util merge NEW HALF1 HALF2   both halves' tables
//                                                       INSERT OR IGNORE-d, in
//                                                       their order, into a new
//                                                       indexed table
//   export coded       kvw-util export SET --form coded the table in name order
//                                                       to a tab-separated file
//   check              kvw-util check SET               PRAGMA integrity_check
//
// SQLite builds its keys from its own columns (upper-case expressions of the
// name fields) and runs with its defaults (synchronous=FULL): the file
// engine, too, makes every job durable before it ends. For each job: the median wall time of
// RUNS runs of each side and their ratio; the I/O floor (one sequential read
// of the job's input files and one write of as many bytes as its outputs, in
// 1 MiB transfers, in this process) and the job's time over it; the system
// calls of one run of each side (strace -f -c, when strace is installed);
// and each side's peak resident memory.
//
//   jobs_bench [RUNS [DIR [TOOL]]]
//
// With DIR the texts, sets, databases and scripts are made there and kept,
// to run a job again by hand (under perf, say); TOOL is another build of the
// companion tool to time (an older one, say) instead of this build's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_plants.hpp"
#include "edition.hpp"
#include "io_floor.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"

extern char** environ;

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "jobs benchmark: %s\n", what.c_str());
  std::exit(1);
}

// A program on PATH, or empty.
std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// A command: its arguments, and the file its standard input reads (none:
// /dev/null). Its output goes to /dev/null.
struct Command {
  std::vector<std::string> argv;
  std::string input;
};

struct Figures {
  double seconds = 0;
  long peak_kib = 0;
};

Figures Run(const Command& command) {
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string input = command.input.empty() ? "/dev/null" : command.input;
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    Fail("cannot start " + command.argv[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Fail("lost " + command.argv[0]);
  Figures f;
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.peak_kib = usage.ru_maxrss;
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail(command.argv[0] + " " + command.argv[1] + " failed");
  return f;
}

// The system calls of one run under strace; -1 without strace.
long Syscalls(const std::string& strace, const Command& command) {
  if (strace.empty()) return -1;
  Command traced = command;
  const std::string out = fs::current_path() / "strace.txt";
  traced.argv = {strace, "-f", "-c", "-U", "calls", "-o", out, "--"};
  traced.argv.insert(traced.argv.end(), command.argv.begin(), command.argv.end());
  Run(traced);
  std::ifstream in(out);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find("total") != std::string::npos) last = line;
  fs::remove(out);
  return last.empty() ? -1 : std::atol(last.c_str());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Side {
  Command command;
  std::function<void()> before;  // clears what the job makes afresh
};

struct Job {
  std::string name;
  Side ours;
  Side sqlite;
  std::vector<std::string> inputs;   // our files the job reads
  std::vector<std::string> outputs;  // our files the job writes
};

std::vector<std::string> FilesOf(const std::string& set) {
  return {DataFileName(set), SciIndexName(set), ComIndexName(set)};
}
void RemoveSet(const std::string& set) {
  for (const std::string& f : FilesOf(set)) fs::remove(f);
}

const char* const kPragmas = "PRAGMA synchronous=FULL;\n";

std::string ImportScript(const std::string& text) {
  return std::string(kPragmas) + bench::SqlCreatePlants("plants") + "CREATE TEMP TABLE raw(" +
         bench::SqlColumns() + ");\n.mode tabs\n.import " + text +
         " raw\nINSERT OR IGNORE INTO plants SELECT * FROM raw ORDER BY rowid;\n";
}

std::string WriteScript(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return name;
}

int Main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string util = argc > 3 ? fs::absolute(argv[3]).string() : std::string(KV_UTIL);
  const std::string sqlite3 = OnPath("sqlite3");
  const std::string strace = OnPath("strace");
  BuildChoiceCatalog();

  const bool keep = argc > 2;
  const fs::path dir =
      keep ? fs::absolute(argv[2])
           : fs::temp_directory_path() / ("kv_jobs_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  const int plants = 32766;
  // The texts are named apart from the sets: an export of set ALL writes
  // ALL.txt.
  struct Part {
    const char* text;
    const char* set;
    const char* db;
  };
  const Part parts[] = {{"PLANTS.TXT", "ALL", "all.db"},
                        {"PART1.TXT", "HALF1", "half1.db"},
                        {"PART2.TXT", "HALF2", "half2.db"}};
  // A child's peak memory counts the peak of this process at its start, so
  // the texts are made by a process of their own and this one stays small
  // (its own figure is printed at the end).
  const pid_t maker = fork();
  if (maker == 0) {
    const std::vector<PlantRec> all = bench::BenchPlants(plants);
    const std::vector<PlantRec> halves[] = {
        std::vector<PlantRec>(all.begin(), all.begin() + plants / 2),
        std::vector<PlantRec>(all.begin() + plants / 2, all.end())};
    const std::vector<PlantRec>* lists[] = {&all, &halves[0], &halves[1]};
    for (int i = 0; i < 3; ++i)
      if (!bench::WriteTextFile(parts[i].text, bench::CodedText(*lists[i]))) _exit(1);
    _exit(0);
  }
  int made = 0;
  if (maker < 0 || waitpid(maker, &made, 0) != maker || made != 0) Fail("cannot write the texts");
  // The sets and databases the jobs start from.
  for (const Part& part : parts) {
    RemoveSet(part.set);
    Run({{util, "import", part.text, part.set}, {}});
    if (sqlite3.empty()) continue;
    fs::remove(part.db);
    Run({{sqlite3, part.db}, WriteScript("setup.sql", ImportScript(part.text))});
  }
  const std::string import_sql = WriteScript("import.sql", ImportScript("PLANTS.TXT"));
  const std::string rebuild_sql =
      WriteScript("rebuild.sql", std::string(kPragmas) + "REINDEX plants;\n");
  const std::string merge_sql = WriteScript(
      "merge.sql", std::string(kPragmas) + bench::SqlCreatePlants("plants") +
                       "ATTACH 'half1.db' AS h1;\nATTACH 'half2.db' AS h2;\nBEGIN;\n"
                       "INSERT OR IGNORE INTO plants SELECT * FROM h1.plants ORDER BY rowid;\n"
                       "INSERT OR IGNORE INTO plants SELECT * FROM h2.plants ORDER BY rowid;\n"
                       "COMMIT;\n");
  const std::string export_sql = WriteScript(
      "export.sql", ".mode tabs\n.once sqlite-export.txt\nSELECT * FROM plants ORDER BY " +
                        bench::SqlSciKey() + ";\n");
  const std::string check_sql = WriteScript("check.sql", "PRAGMA integrity_check;\n");

  const std::vector<Job> jobs = {
      {"import + rebuild",
       {{{util, "import", "PLANTS.TXT", "IMP"}, {}}, [] { RemoveSet("IMP"); }},
       {{{sqlite3, "imp.db"}, import_sql}, [] { fs::remove("imp.db"); }},
       {"PLANTS.TXT"},
       FilesOf("IMP")},
      {"rebuild",
       {{{util, "rebuild", "ALL"}, {}}, [] {}},
       {{{sqlite3, "all.db"}, rebuild_sql}, [] {}},
       {DataFileName("ALL")},
       {SciIndexName("ALL"), ComIndexName("ALL")}},
      {"merge of two halves",
       {{{util, "merge", "MRG", "HALF1", "HALF2"}, {}}, [] { RemoveSet("MRG"); }},
       {{{sqlite3, "mrg.db"}, merge_sql}, [] { fs::remove("mrg.db"); }},
       {DataFileName("HALF1"), DataFileName("HALF2")},
       FilesOf("MRG")},
      {"export coded",
       {{{util, "export", "ALL", "--form", "coded", "--force"}, {}}, [] {}},
       {{{sqlite3, "all.db"}, export_sql}, [] {}},
       {DataFileName("ALL"), SciIndexName("ALL")},
       {"ALL.txt"}},
      {"check",
       {{{util, "check", "ALL"}, {}}, [] {}},
       {{{sqlite3, "all.db"}, check_sql}, [] {}},
       FilesOf("ALL"),
       {}},
  };

  std::printf("%s: %d plant lines, %d runs a side, medians; SQLite %s\n",
              std::string(edition::ShortName).c_str(), plants, runs,
              sqlite3.empty() ? "not installed" : sqlite3.c_str());
  std::printf("%-20s %8s %8s %6s %8s %7s %9s %9s %9s %9s\n", "job", "ours s", "SQLite s", "ratio",
              "floor s", "/floor", "syscalls", "SQL calls", "peak KiB", "SQL KiB");
  for (const Job& job : jobs) {
    std::vector<double> ours, theirs, floors;
    long ours_peak = 0, theirs_peak = 0;
    for (int r = 0; r < runs; ++r) {
      job.ours.before();
      const Figures o = Run(job.ours.command);
      ours.push_back(o.seconds);
      ours_peak = std::max(ours_peak, o.peak_kib);
      if (!sqlite3.empty()) {
        job.sqlite.before();
        const Figures t = Run(job.sqlite.command);
        theirs.push_back(t.seconds);
        theirs_peak = std::max(theirs_peak, t.peak_kib);
      }
    }
    const int64_t output_bytes = bench::BytesOf(job.outputs);
    for (int r = 0; r < runs; ++r) {
      floors.push_back(bench::FloorSeconds(job.inputs, output_bytes, "FLOOR.OUT"));
      if (floors.back() < 0) Fail("cannot measure the I/O floor");
    }
    job.ours.before();
    const long ours_calls = Syscalls(strace, job.ours.command);
    long theirs_calls = -1;
    if (!sqlite3.empty()) {
      job.sqlite.before();
      theirs_calls = Syscalls(strace, job.sqlite.command);
    }
    const double o = Median(ours);
    const double floor = Median(floors);
    std::printf("%-20s %8.4f ", job.name.c_str(), o);
    if (theirs.empty())
      std::printf("%8s %6s ", "-", "-");
    else
      std::printf("%8.4f %6.2f ", Median(theirs), o / Median(theirs));
    std::printf("%8.4f %7.1f %9ld %9ld %9ld %9ld\n", floor, o / floor, ours_calls, theirs_calls,
                ours_peak, theirs_peak);
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  std::printf("ratio: ours / SQLite; /floor: ours / the I/O floor; -1: not measured\n");
  std::printf("peak: no figure reads below this program's own, %ld KiB\n", self.ru_maxrss);
  fs::current_path(fs::temp_directory_path());
  if (!keep) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) { return kv::Main(argc, argv); }
