// The price of durability for the record commands: Add, Modify and Delete,
// each done as the command does it (the scientific name looked up, the
// record and its two keys stored, changed or removed, then the set
// completed on disk and its files synced: FlushSetFiles), on a file set of
// generated plants in a directory of the disk under test. For each command:
// the median, 90th and 99th percentile and the longest time, the writes and
// syncs per command; once as the program runs, and once with the syncs
// answered without the disk (what the commands cost before they synced),
// so that the difference is the price.
//
//   record_bench [PLANTS [COMMANDS [DIR]]]
//
// PLANTS in the set before the commands (2,000), COMMANDS adds (200; half as
// many modifies and deletes follow), DIR the directory to work in (the
// working directory), which must lie on the disk to measure: a tmpfs
// answers a sync at once.
#include <unistd.h>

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
#include <vector>

#include "bench_plants.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "platform/file_doubles.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/services.hpp"
#include "store/index_ops.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"

namespace kv {
namespace {

// Counts what reaches the disk; with syncs_skipped, answers every sync
// itself, at once.
class CountingFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int64_t writes = 0;
  int64_t syncs = 0;
  bool syncs_skipped = false;

  int SyncDirectory(std::string_view dos_name) override {
    ++syncs;
    return syncs_skipped ? io::kOk : ForwardingFileSystem::SyncDirectory(dos_name);
  }

 protected:
  std::unique_ptr<BlockFile> WrapFile(std::string_view, std::unique_ptr<BlockFile> file) override {
    return std::make_unique<File>(*this, std::move(file));
  }

 private:
  class File final : public ForwardingBlockFile {
   public:
    File(CountingFileSystem& fs, std::unique_ptr<BlockFile> file)
        : ForwardingBlockFile(std::move(file)), fs_(fs) {}
    int WriteAt(int64_t offset, const void* buffer, size_t length) override {
      ++fs_.writes;
      return ForwardingBlockFile::WriteAt(offset, buffer, length);
    }
    int Sync() override {
      ++fs_.syncs;
      return fs_.syncs_skipped ? io::kOk : ForwardingBlockFile::Sync();
    }

   private:
    CountingFileSystem& fs_;
  };
};

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "record benchmark: %s\n", what.c_str());
  std::exit(1);
}

struct Figures {
  std::vector<double> ms;  // one a command
  int64_t writes = 0;
  int64_t syncs = 0;
};

double Percentile(std::vector<double> ms, double p) {
  std::sort(ms.begin(), ms.end());
  const size_t at =
      std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())));
  return ms[at];
}

void Print(const char* command, const char* way, const Figures& f) {
  const auto n = static_cast<double>(f.ms.size());
  std::printf(
      "  %-7s %-13s median %7.3f ms  p90 %7.3f  p99 %7.3f  max %7.3f   %4.1f writes  %4.1f sync "
      "calls\n",
      command, way, Percentile(f.ms, 0.5), Percentile(f.ms, 0.9), Percentile(f.ms, 0.99),
      *std::max_element(f.ms.begin(), f.ms.end()), static_cast<double>(f.writes) / n,
      static_cast<double>(f.syncs) / n);
}

// Times body once per command, counting what it does on disk.
Figures Measure(CountingFileSystem& files, int commands, const std::function<void(int)>& body) {
  Figures f;
  const int64_t writes = files.writes;
  const int64_t syncs = files.syncs;
  for (int i = 0; i < commands; ++i) {
    const auto start = Clock::now();
    body(i);
    f.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  f.writes = files.writes - writes;
  f.syncs = files.syncs - syncs;
  return f;
}

// The plant after its names changed, so that both keys move.
PlantRec Renamed(PlantRec rec) {
  const std::string first(FieldText(rec, 1));
  SetFieldText(rec, 1, first + "x");
  rec.CommonName = "Renamed " + rec.CommonName.str();
  return rec;
}

bool Filed(FileSet& fs, const PlantRec& rec) {
  IndexKey key = MakeSciKey(rec);
  int16_t rec_no = 0;
  FindExactKey(fs.SciIndex, rec_no, key);
  return LastOpOK;
}

int16_t RecordOf(FileSet& fs, const PlantRec& rec) {
  IndexKey key = MakeSciKey(rec);
  int16_t rec_no = 0;
  FindExactKey(fs.SciIndex, rec_no, key);
  if (!LastOpOK) Fail("a plant of the benchmark is not filed");
  return rec_no;
}

// One run on a fresh set: the set of plants made, then the adds, modifies
// and deletes, each completed on disk as the commands complete it.
void RunOnce(CountingFileSystem& files, const std::string& base, int plants, int commands,
             bool syncs_skipped) {
  // All different: the species carries the plant's number.
  std::mt19937 make(7);
  std::vector<PlantRec> stored;
  for (int i = 0; i < plants + commands; ++i) stored.push_back(bench::RandomPlant(i, make));

  ResetFileEngine();
  FileSet& fs = TheFileSet();
  if (CreateSetFiles(fs, base) != 0) Fail("cannot create the set in " + base);
  for (int i = 0; i < plants; ++i) StorePlant(fs, stored[static_cast<size_t>(i)]);
  CloseSetFiles(fs);
  if (OpenSetFiles(fs, base) != 0) Fail("cannot open the set");

  files.syncs_skipped = syncs_skipped;
  const char* way = syncs_skipped ? "syncs skipped" : "synced";
  std::vector<PlantRec> now = stored;
  Print("add", way, Measure(files, commands, [&](int i) {
          const PlantRec& rec = now[static_cast<size_t>(plants + i)];
          if (Filed(fs, rec)) Fail("a new plant is filed already");
          StorePlant(fs, rec);
          FlushSetFiles(fs);
        }));
  std::mt19937 rng(11);
  Print("modify", way, Measure(files, commands / 2, [&](int) {
          PlantRec& rec = now[rng() % now.size()];
          const PlantRec renamed = Renamed(rec);
          if (Filed(fs, renamed)) return;  // renamed already: a real Modify would ask again
          RekeyPlant(fs, RecordOf(fs, rec), rec, renamed);
          FlushSetFiles(fs);
          rec = renamed;
        }));
  Print("delete", way, Measure(files, commands / 2, [&](int) {
          const size_t at = rng() % now.size();
          const PlantRec rec = now[at];
          ErasePlant(fs, RecordOf(fs, rec), rec);
          FlushSetFiles(fs);
          now.erase(now.begin() + static_cast<std::ptrdiff_t>(at));
        }));
  files.syncs_skipped = false;
  CloseSetFiles(fs);
  for (const std::string& name : {DataFileName(base), SciIndexName(base), ComIndexName(base)})
    std::filesystem::remove(name);
}

int Run(int plants, int commands, const std::string& dir) {
  auto posix = MakePosixFileSystem();
  CountingFileSystem files(*posix);
  Services().files = &files;
  ResetParams();
  BuildCatalogs();
  BuildChoiceCatalog();
  const std::filesystem::path work = (std::filesystem::absolute(dir).lexically_normal() /
                                      ("kv_record_bench_" + std::to_string(getpid())))
                                         .lexically_normal();
  std::filesystem::create_directories(work);
  const std::string base = (work / "BENCH").string();
  std::printf(
      "%s: %d commands of each kind (modify and delete: half as many) on a set of %d "
      "plants in %s\n",
      std::string(edition::ShortName).c_str(), commands, plants, work.string().c_str());
  try {
    for (bool skipped : {false, true}) RunOnce(files, base, plants, commands, skipped);
  } catch (const ProgramHalt&) {
    Fail("the engine stopped: " + HaltReport());
  }
  std::filesystem::remove_all(work);
  return 0;
}

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  const int plants = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int commands = argc > 2 ? std::atoi(argv[2]) : 200;
  const std::string dir = argc > 3 ? argv[3] : ".";
  if (plants < 0 || plants > 30000 || commands < 2 || plants + commands > 32000) {
    std::fprintf(stderr, "usage: record_bench [PLANTS [COMMANDS [DIR]]]\n");
    return 2;
  }
  return kv::Run(plants, commands, dir);
}
