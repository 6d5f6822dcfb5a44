// Fuzz target: the defaults file as the program reads it at start-up.
//
// The input's first byte chooses how the defaults file's name stands in the
// directory (a file, or a directory of that name) and which data drives
// exist; the rest is the file's contents. LoadDefaults must take the file or
// the standard defaults without a crash, a hang or a read out of bounds, and
// what it takes must be sound: a display type of 2, 3 or 7, a data drive of 0
// to 7 that exists, a data path that is empty or ends in one backslash and
// names an existing entry. The parameters it takes, written back with
// WriteDefaultsFile and read again, must come back unchanged.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "shell/defaults_file.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"

namespace {

using namespace kv;

std::string Upper(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Files in memory, found without regard to case as on DOS; directories are
// names only. Nothing touches the disk.
class MemoryFiles final : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, bool> directories;
  uint8_t drives = 1;  // bit n set: drive n reports a size

  int CreateFile(std::string_view name, std::unique_ptr<BlockFile>* file) override {
    if (directories.count(Upper(name))) return io::kAccessDenied;
    files[Upper(name)].clear();
    *file = std::make_unique<File>(*this, Upper(name));
    return io::kOk;
  }
  int OpenFile(std::string_view name, OpenMode, std::unique_ptr<BlockFile>* file) override {
    if (directories.count(Upper(name))) return io::kAccessDenied;
    if (!files.count(Upper(name))) return io::kNotFound;
    *file = std::make_unique<File>(*this, Upper(name));
    return io::kOk;
  }
  // The defaults file is only ever made in place.
  int CreateReplacement(std::string_view, std::unique_ptr<BlockFile>*) override {
    return io::kAccessDenied;
  }
  int RemoveFile(std::string_view name) override {
    return files.erase(Upper(name)) ? io::kOk : io::kNotFound;
  }
  int SyncDirectory(std::string_view) override { return io::kOk; }
  std::vector<DirEntry> FindFiles(std::string_view pattern) override {
    const std::string key = Upper(pattern);
    if (directories.count(key)) return {DirEntry{key, attr::kDirectory, 0}};
    auto it = files.find(key);
    if (it != files.end())
      return {DirEntry{key, attr::kArchive, static_cast<int64_t>(it->second.size())}};
    return {};
  }
  int64_t DiskFree(int drive) override { return DiskSize(drive); }
  int64_t DiskSize(int drive) override {
    return drive >= 0 && drive < 8 && (drives >> drive & 1) != 0 ? int64_t{1} << 30 : -1;
  }
  int64_t DiskFreeAt(std::string_view) override { return DiskSize(0); }
  std::string CurrentDirectory() override { return "C:\\WORK"; }

 private:
  class File final : public BlockFile {
   public:
    File(MemoryFiles& fs, std::string key) : fs_(fs), key_(std::move(key)) {}
    int ReadAt(int64_t offset, void* buffer, size_t length) override {
      const std::string& data = fs_.files[key_];
      if (offset < 0 || static_cast<uint64_t>(offset) + length > data.size()) return io::kReadError;
      std::memcpy(buffer, data.data() + offset, length);
      return io::kOk;
    }
    int WriteAt(int64_t offset, const void* buffer, size_t length) override {
      std::string& data = fs_.files[key_];
      if (offset < 0) return io::kWriteError;
      const size_t end = static_cast<size_t>(offset) + length;
      if (data.size() < end) data.resize(end);
      std::memcpy(data.data() + offset, buffer, length);
      return io::kOk;
    }
    int Size(int64_t* size) override {
      *size = static_cast<int64_t>(fs_.files[key_].size());
      return io::kOk;
    }
    int Sync() override { return io::kOk; }
    int Close() override { return io::kOk; }

   private:
    MemoryFiles& fs_;
    std::string key_;
  };
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "defaults file fuzz: %s\n", what);
    std::abort();
  }
}

void CheckSound(const SystemParams& p, const MemoryFiles& files) {
  Check(p.DisplayType == 2 || p.DisplayType == 3 || p.DisplayType == 7, "display type");
  Check(p.DataDrive <= 7 && (files.drives >> p.DataDrive & 1) != 0, "data drive");
  std::string_view path = p.DataPath.view();
  if (!path.empty()) {
    Check(path.back() == '\\', "data path without its backslash");
    path.remove_suffix(1);
    // The search finds any entry of the name, a file as well as a directory
    // (a file set under a file then fails to open, as on DOS).
    const std::string key = Upper(path);
    Check(!path.empty() && (files.directories.count(key) != 0 || files.files.count(key) != 0),
          "data path names nothing");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BuildCatalogs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t shape = data[0];
  const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);

  MemoryFiles files;
  files.drives = static_cast<uint8_t>(1 | (shape & 0x0E) << 2);  // drive 0, and some of 3..5
  files.directories["PLANTS"] = true;
  files.directories["C:\\PLANTS"] = true;
  const std::string name = DefaultsFileName();
  if (shape & 0x80)
    files.directories[Upper(name)] = true;
  else
    files.files[Upper(name)] = contents;

  // The bad-file report waits for Enter: the script gives it a few keys
  // first, then Enter, and more than enough of them for a second report.
  ScriptConsole console("xy{F2}{Enter}{Enter}");
  const PlatformServices saved = Services();
  Services().files = &files;
  Services().console = &console;
  TheScreen().Reset();
  ResetParams();

  try {
    LoadDefaults();
    CheckSound(Params(), files);

    // What was taken survives a write and a new reading unchanged.
    const SystemParams taken = Params();
    if ((shape & 0x80) == 0) {
      files.files.erase(Upper(name));
      WriteDefaultsFile();
      Check(files.files.count(Upper(name)) != 0, "the file was not written");
      ResetParams();
      const int bells = console.Bells();
      LoadDefaults();
      Check(console.Bells() == bells, "a written file was reported as bad");
      Check(Params() == taken, "a written file read back differently");
    }
  } catch (const ProgramHalt&) {
    // A fatal stop ends the program; it is not a fault of the reader.
  } catch (const ScriptExhausted&) {
    Check(false, "the report asked for more than one line");
  }

  Services() = saved;
  ResetParams();
  ClearHaltReport();
  return 0;
}
