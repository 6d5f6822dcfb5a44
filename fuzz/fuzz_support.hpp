// Support for the fuzz targets: an in-memory file system, the fuzzer's bytes
// as a read-only file, a reader of those bytes, and a way to run engine calls
// that may end in the fatal report without ending the fuzzing run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_doubles.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"

namespace kv::fuzz {

// Files held in memory, by exact name. Nothing touches the disk.
class MemoryFileSystem final : public FileSystem {
 public:
  std::map<std::string, std::vector<uint8_t>, std::less<>> files;
  // Bytes all files may hold together; a write beyond it fails as on a full
  // disk, after writing what fits.
  size_t room = SIZE_MAX;

  int CreateFile(std::string_view name, std::unique_ptr<BlockFile>* file) override {
    files[std::string(name)].clear();
    *file = std::make_unique<File>(*this, std::string(name));
    return io::kOk;
  }
  int OpenFile(std::string_view name, OpenMode, std::unique_ptr<BlockFile>* file) override {
    if (files.find(name) == files.end()) return io::kNotFound;
    *file = std::make_unique<File>(*this, std::string(name));
    return io::kOk;
  }
  // The new file is kept under a name of its own until its Close.
  int CreateReplacement(std::string_view name, std::unique_ptr<BlockFile>* file) override {
    const std::string pending = "~" + std::string(name);
    files[pending].clear();
    *file = std::make_unique<File>(*this, pending, std::string(name));
    return io::kOk;
  }
  int RemoveFile(std::string_view name) override {
    auto it = files.find(name);
    if (it == files.end()) return io::kNotFound;
    files.erase(it);
    return io::kOk;
  }
  int SyncDirectory(std::string_view) override { return io::kOk; }
  std::vector<DirEntry> FindFiles(std::string_view) override { return {}; }
  int64_t DiskFree(int) override { return 1 << 20; }
  int64_t DiskSize(int) override { return 1 << 20; }
  int64_t DiskFreeAt(std::string_view) override { return 1 << 20; }
  std::string CurrentDirectory() override { return "C:\\"; }

 private:
  size_t Used() const {
    size_t used = 0;
    for (const auto& [name, bytes] : files) used += bytes.size();
    return used;
  }

  class File final : public BlockFile {
   public:
    // final_name: a replacement, put in place of that file at Close.
    File(MemoryFileSystem& fs, std::string name, std::string final_name = {})
        : fs_(fs), name_(std::move(name)), final_name_(std::move(final_name)) {}
    ~File() override {
      if (!final_name_.empty()) fs_.files.erase(name_);
    }
    int ReadAt(int64_t offset, void* buffer, size_t length) override {
      const std::vector<uint8_t>* data = Data();
      if (data == nullptr) return io::kNotOpen;
      if (offset < 0 || static_cast<uint64_t>(offset) + length > data->size())
        return io::kReadError;
      std::memcpy(buffer, data->data() + offset, length);
      return io::kOk;
    }
    int WriteAt(int64_t offset, const void* buffer, size_t length) override {
      std::vector<uint8_t>* data = Data();
      if (data == nullptr) return io::kNotOpen;
      if (offset < 0) return io::kWriteError;
      const size_t end = static_cast<size_t>(offset) + length;
      size_t fits = length;
      if (end > data->size()) {
        const size_t used = fs_.Used();
        const size_t growth = end - data->size();
        if (used + growth > fs_.room) {
          const size_t spare = fs_.room > used ? fs_.room - used : 0;
          fits = length - std::min(length, growth - std::min(growth, spare));
        }
        data->resize(std::max(data->size(), static_cast<size_t>(offset) + fits));
      }
      std::memcpy(data->data() + offset, buffer, fits);
      return fits == length ? io::kOk : io::kWriteError;
    }
    int Size(int64_t* size) override {
      const std::vector<uint8_t>* data = Data();
      if (data == nullptr) return io::kNotOpen;
      *size = static_cast<int64_t>(data->size());
      return io::kOk;
    }
    int Sync() override { return io::kOk; }
    int Close() override {
      if (!closed_ && !final_name_.empty()) {
        fs_.files[final_name_] = std::move(fs_.files[name_]);
        fs_.files.erase(name_);
        final_name_.clear();
      }
      closed_ = true;
      return io::kOk;
    }

   private:
    std::vector<uint8_t>* Data() {
      if (closed_) return nullptr;
      auto it = fs_.files.find(name_);
      return it == fs_.files.end() ? nullptr : &it->second;
    }
    MemoryFileSystem& fs_;
    std::string name_;
    std::string final_name_;
    bool closed_ = false;
  };
};

// Takes values from the front of the fuzzer's bytes; zeros once they run out.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  std::string Text(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(Byte()));
    return text;
  }
  // The bytes not taken yet, which are then taken.
  std::vector<uint8_t> Rest() {
    std::vector<uint8_t> rest(data_ + at_, data_ + size_);
    at_ = size_;
    return rest;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Installs the memory file system for one input and takes it away after.
class ServicesScope {
 public:
  ServicesScope() {
    saved_ = Services();
    Services() = PlatformServices{};
    Services().files = &files;
    ClearHaltReport();
  }
  ~ServicesScope() {
    Services() = saved_;
    ClearHaltReport();
  }
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

  MemoryFileSystem files;

 private:
  PlatformServices saved_;
};

// Runs body; answers false when it ended in the program's fatal stop (the
// engine's report), which the program would end with. The caller then stops
// using the files of this input: the program would not have gone on.
inline bool Survives(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const ProgramHalt&) {
    // The report went to the screen at the cursor; back at the top, the
    // next report needs no scrolling.
    TheScreen().GotoXY(1, 1);
    ClearHaltReport();
    return false;
  }
}

}  // namespace kv::fuzz
