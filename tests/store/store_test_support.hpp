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

#include "platform/file_doubles.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "store/index_file.hpp"

namespace kv::store_test {

// The faulty file system of every layer's tests: a byte budget for a disk
// that fills part-way through a write, create and open answers on demand,
// and counts of the reads and writes.
using FaultyFileSystem = kv::FaultyFileSystem;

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
