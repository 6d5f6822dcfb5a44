// Support for the engine's tests: a fresh temporary directory on the real
// file system, the engine reset between tests, a way to run code that must
// end in the engine's report, and a file system that fails on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "store/index_file.hpp"

namespace kv::store_test {

// A file system that passes everything to another one, except that writes
// fail with io::kWriteError once write_budget bytes have been written (a full
// disk), and that create and open can be made to answer a given class.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base) : base_(base) {}

  int64_t write_budget = -1;  // bytes that may still be written; -1: no limit
  int create_answer = io::kOk;
  int open_answer = io::kOk;
  int reads = 0;
  int writes = 0;

  int CreateFile(std::string_view name, std::unique_ptr<BlockFile>* file) override {
    if (create_answer != io::kOk) return create_answer;
    return Wrap(base_.CreateFile(name, file), file);
  }
  int OpenFile(std::string_view name, OpenMode mode, std::unique_ptr<BlockFile>* file) override {
    if (open_answer != io::kOk) return open_answer;
    return Wrap(base_.OpenFile(name, mode, file), file);
  }
  int RemoveFile(std::string_view name) override { return base_.RemoveFile(name); }
  std::vector<DirEntry> FindFiles(std::string_view pattern) override {
    return base_.FindFiles(pattern);
  }
  int64_t DiskFree(int drive) override { return base_.DiskFree(drive); }
  int64_t DiskSize(int drive) override { return base_.DiskSize(drive); }
  std::string CurrentDirectory() override { return base_.CurrentDirectory(); }

 private:
  class File final : public BlockFile {
   public:
    File(FaultyFileSystem& fs, std::unique_ptr<BlockFile> base) : fs_(fs), base_(std::move(base)) {}
    int ReadAt(int64_t offset, void* buffer, size_t length) override {
      ++fs_.reads;
      return base_->ReadAt(offset, buffer, length);
    }
    int WriteAt(int64_t offset, const void* buffer, size_t length) override {
      ++fs_.writes;
      if (fs_.write_budget >= 0) {
        if (static_cast<int64_t>(length) > fs_.write_budget) {
          // The disk fills part-way through: what fits is written.
          base_->WriteAt(offset, buffer, static_cast<size_t>(fs_.write_budget));
          fs_.write_budget = 0;
          return io::kWriteError;
        }
        fs_.write_budget -= static_cast<int64_t>(length);
      }
      return base_->WriteAt(offset, buffer, length);
    }
    int Size(int64_t* size) override { return base_->Size(size); }
    int Close() override { return base_->Close(); }

   private:
    FaultyFileSystem& fs_;
    std::unique_ptr<BlockFile> base_;
  };

  int Wrap(int code, std::unique_ptr<BlockFile>* file) {
    if (code == io::kOk) *file = std::make_unique<File>(*this, std::move(*file));
    return code;
  }

  FileSystem& base_;
};

// What a stop of the program left: its status and the halt report.
struct Halt {
  bool halted = false;
  int status = 0;
  std::string report;
};

inline Halt RunToHalt(const std::function<void()>& body) {
  ClearHaltReport();
  Halt halt;
  try {
    body();
  } catch (const ProgramHalt& stop) {
    halt.halted = true;
    halt.status = stop.status;
    halt.report = HaltReport();
  }
  return halt;
}

// The three lines of the engine's report.
inline std::string Report(int code, const std::string& name, int record) {
  return "File engine I/O error " + std::to_string(code) + "\nFile " + name + " Record " +
         std::to_string(record) + "\nProgram aborted\n";
}

// Every test starts with the engine as at start-up, a clean screen and a
// directory of its own on the real file system.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvstoreXXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr);
    dir_ = buffer.data();
    posix_ = MakePosixFileSystem();
    faulty_ = std::make_unique<FaultyFileSystem>(*posix_);
    Services().files = faulty_.get();
    ResetFileEngine();
    TheScreen().Reset();
    ClearHaltReport();
  }
  void TearDown() override {
    ResetFileEngine();
    Services().files = nullptr;
    ClearHaltReport();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A DOS-style name of a file in the test's directory.
  std::string Name(const std::string& file) const { return dir_ + "/" + file; }

  std::vector<uint8_t> FileBytes(const std::string& file) const {
    std::ifstream in(Name(file), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFileBytes(const std::string& file, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(Name(file), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void PatchFile(const std::string& file, size_t offset, const std::vector<uint8_t>& bytes) const {
    std::vector<uint8_t> all = FileBytes(file);
    if (all.size() < offset + bytes.size()) all.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), all.begin() + static_cast<std::ptrdiff_t>(offset));
    WriteFileBytes(file, all);
  }

  FaultyFileSystem& Faulty() { return *faulty_; }

  std::string dir_;
  std::unique_ptr<FileSystem> posix_;
  std::unique_ptr<FaultyFileSystem> faulty_;
};

}  // namespace kv::store_test
