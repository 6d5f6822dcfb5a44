// An in-memory file system for the defaults-file tests: names are matched
// without regard to case, as on DOS, and creating or writing can be made to
// fail as on a write-protected or full disk.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/files.hpp"

namespace kv::testing {

class MemoryFiles final : public FileSystem {
 public:
  // name (upper case) -> contents
  std::map<std::string, std::string> files;
  std::set<std::string> directories;
  std::map<int, int64_t> drive_sizes{{0, int64_t{1} << 30}, {3, int64_t{1} << 30}};
  bool refuse_create = false;
  // Writes beyond this many bytes fail, as on a full disk.
  size_t room = SIZE_MAX;

  static std::string Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  }

  void Put(std::string_view name, std::string contents) { files[Key(name)] = std::move(contents); }
  bool Has(std::string_view name) const { return files.count(Key(name)) != 0; }
  const std::string& Get(std::string_view name) const { return files.at(Key(name)); }

  int CreateFile(std::string_view name, std::unique_ptr<BlockFile>* file) override {
    if (refuse_create || directories.count(Key(name))) return io::kAccessDenied;
    files[Key(name)].clear();
    *file = std::make_unique<File>(this, Key(name));
    return io::kOk;
  }
  int OpenFile(std::string_view name, OpenMode, std::unique_ptr<BlockFile>* file) override {
    if (directories.count(Key(name))) return io::kAccessDenied;
    if (!Has(name)) return io::kNotFound;
    *file = std::make_unique<File>(this, Key(name));
    return io::kOk;
  }
  // The new text is kept under a name of its own until its Close.
  int CreateReplacement(std::string_view name, std::unique_ptr<BlockFile>* file) override {
    if (refuse_create || directories.count(Key(name))) return io::kAccessDenied;
    files[Pending(name)].clear();
    *file = std::make_unique<File>(this, Pending(name), Key(name));
    return io::kOk;
  }
  int RemoveFile(std::string_view name) override {
    return files.erase(Key(name)) ? io::kOk : io::kNotFound;
  }
  int SyncDirectory(std::string_view) override { return io::kOk; }
  // Exact names only: the program searches for one name at a time.
  std::vector<DirEntry> FindFiles(std::string_view pattern) override {
    std::string key = Key(pattern);
    if (directories.count(key)) return {DirEntry{key, attr::kDirectory, 0}};
    if (files.count(key))
      return {DirEntry{key, attr::kArchive, static_cast<int64_t>(files[key].size())}};
    return {};
  }
  int64_t DiskFree(int drive) override { return DiskSize(drive); }
  int64_t DiskSize(int drive) override {
    auto it = drive_sizes.find(drive);
    return it == drive_sizes.end() ? -1 : it->second;
  }
  int64_t DiskFreeAt(std::string_view) override { return DiskSize(0); }
  std::string CurrentDirectory() override { return "C:\\WORK"; }

 private:
  static std::string Pending(std::string_view name) { return "~" + Key(name); }

  class File final : public BlockFile {
   public:
    // final_key: a replacement, put in place of that file at Close.
    File(MemoryFiles* fs, std::string key, std::string final_key = {})
        : fs_(fs), key_(std::move(key)), final_key_(std::move(final_key)) {}
    ~File() override {
      if (!final_key_.empty()) fs_->files.erase(key_);
    }
    int ReadAt(int64_t offset, void* buffer, size_t length) override {
      const std::string& data = fs_->files[key_];
      if (offset < 0 || static_cast<size_t>(offset) + length > data.size()) return io::kReadError;
      std::memcpy(buffer, data.data() + offset, length);
      return io::kOk;
    }
    int WriteAt(int64_t offset, const void* buffer, size_t length) override {
      std::string& data = fs_->files[key_];
      size_t end = static_cast<size_t>(offset) + length;
      size_t fits = std::min(end, std::max(fs_->room, static_cast<size_t>(offset)));
      if (data.size() < fits) data.resize(fits);
      std::memcpy(data.data() + offset, buffer, fits - static_cast<size_t>(offset));
      return fits == end ? io::kOk : io::kWriteError;
    }
    int Size(int64_t* size) override {
      *size = static_cast<int64_t>(fs_->files[key_].size());
      return io::kOk;
    }
    int Sync() override { return io::kOk; }
    int Close() override {
      if (!final_key_.empty()) {
        fs_->files[final_key_] = std::move(fs_->files[key_]);
        fs_->files.erase(key_);
        final_key_.clear();
      }
      return io::kOk;
    }

   private:
    MemoryFiles* fs_;
    std::string key_;
    std::string final_key_;
  };
};

}  // namespace kv::testing
