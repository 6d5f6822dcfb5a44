// File system doubles for tests of every layer.
//
// ForwardingFileSystem and ForwardingBlockFile pass every call through to a
// real file system; a double overrides only what it changes, so that data
// files, indexes and text files behave as on disk everywhere else.
// FixedSpaceFileSystem reports the free space and size that a test sets;
// FaultyFileSystem counts the reads and writes to its files and fails them
// as a full disk, a failing drive or a killed program would, and can refuse
// to put replacements in place; WriteProtectedFileSystem is a disk, or a set
// of files, that may only be read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/files.hpp"

namespace kv {

class ForwardingBlockFile : public BlockFile {
 public:
  explicit ForwardingBlockFile(std::unique_ptr<BlockFile> target) : target_(std::move(target)) {}
  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    return target_ ? target_->ReadAt(offset, buffer, length) : io::kNotOpen;
  }
  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    return target_ ? target_->WriteAt(offset, buffer, length) : io::kNotOpen;
  }
  int Size(int64_t* size) override { return target_ ? target_->Size(size) : io::kNotOpen; }
  int Close() override { return target_ ? target_->Close() : io::kOk; }

 protected:
  BlockFile& target() { return *target_; }
  // Lets the file go without closing it: a replacement dropped so is
  // removed. Every later call answers io::kNotOpen.
  void DropTarget() { target_.reset(); }

 private:
  std::unique_ptr<BlockFile> target_;
};

// The target must outlive the wrapper.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& target) : target_(target) {}

  int CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;
  int OpenFile(std::string_view dos_name, OpenMode mode, std::unique_ptr<BlockFile>* file) override;
  int CreateReplacement(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;
  int RemoveFile(std::string_view dos_name) override { return target_.RemoveFile(dos_name); }
  std::vector<DirEntry> FindFiles(std::string_view dos_pattern) override {
    return target_.FindFiles(dos_pattern);
  }
  int64_t DiskFree(int drive) override { return target_.DiskFree(drive); }
  int64_t DiskSize(int drive) override { return target_.DiskSize(drive); }
  int64_t DiskFreeAt(std::string_view dos_directory) override {
    return target_.DiskFreeAt(dos_directory);
  }
  std::string CurrentDirectory() override { return target_.CurrentDirectory(); }

 protected:
  // Every file created or opened through the wrapper passes through here;
  // a double returns its own wrapper of the file.
  virtual std::unique_ptr<BlockFile> WrapFile(std::string_view dos_name,
                                              std::unique_ptr<BlockFile> file);
  FileSystem& target() { return target_; }

 private:
  FileSystem& target_;
};

// Free space and total size as the test sets them, for every drive that the
// target reports (a drive that does not exist still answers -1), and for
// every directory there. One directory may be given a disk of its own, with
// its own free space: a data directory mounted from another disk.
class FixedSpaceFileSystem : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  void SetDiskFree(int64_t bytes) { disk_free_ = bytes; }
  void SetDiskSize(int64_t bytes) { disk_size_ = bytes; }
  // The directory (a DOS name, matched without regard to case or a
  // separator at its end) and everything in it are on a disk with bytes
  // free.
  void SetOtherDisk(std::string_view dos_directory, int64_t bytes);

  int64_t DiskFree(int drive) override;
  int64_t DiskSize(int drive) override;
  int64_t DiskFreeAt(std::string_view dos_directory) override;

 private:
  std::optional<int64_t> disk_free_;
  std::optional<int64_t> disk_size_;
  std::string other_disk_;
  int64_t other_disk_free_ = 0;
};

// Thrown by the write at which a FaultyFileSystem cut with Cut::kKill stops
// the program: the test catches it where the process would have died.
struct ProgramKilled {
  int64_t write = 0;  // the number of the write that did not land, from 0
};

// Counts the reads and writes made to the files opened through it and fails
// them on demand: after a number of writes (a full disk, a failing drive, a
// killed program), after a number of bytes (a disk that fills part-way
// through a write), or every create or open at once.
class FaultyFileSystem : public ForwardingFileSystem {
 public:
  enum class Cut {
    kFail,  // the write answers the given code: a full disk, a failing drive
    kDrop,  // the write answers success and is lost: the machine stopped here
    kKill,  // the write throws ProgramKilled, as a kill between two writes
            // would stop the program; it and every later write are lost
  };

  using ForwardingFileSystem::ForwardingFileSystem;

  int CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;
  int OpenFile(std::string_view dos_name, OpenMode mode, std::unique_ptr<BlockFile>* file) override;
  int CreateReplacement(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;

  // Reads and writes made so far through any file of this file system.
  int64_t reads() const { return state_->reads; }
  int64_t writes() const { return state_->writes; }
  // After `allowed` more writes, every write is cut as given.
  void CutWritesAfter(int64_t allowed, Cut how, int code = io::kWriteError);
  // After `bytes` more bytes the disk is full: the write that crosses the
  // limit puts what fits on the disk and answers io::kWriteError, as does
  // every write after it. -1: no limit.
  void SetWriteBudget(int64_t bytes) { state_->budget = bytes; }
  // Every create (open, replacement) answers code at once, touching
  // nothing; io::kOk passes them through again.
  void AnswerCreate(int code) { create_answer_ = code; }
  void AnswerOpen(int code) { open_answer_ = code; }
  void AnswerReplace(int code) { replace_answer_ = code; }
  // The Close of every replacement answers code without putting it in
  // place (a rename that fails): the new file is removed, the old one
  // stays. io::kOk lets them through again.
  void FailCommits(int code) { state_->commit_answer = code; }
  // Replacements put in place so far.
  int64_t commits() const { return state_->commits; }
  // Lets writes through again.
  void Heal();
  // Whether a write has been cut since the last CutWritesAfter.
  bool cut() const { return state_->writes > state_->cut_at && state_->cut_at >= 0; }

 protected:
  std::unique_ptr<BlockFile> WrapFile(std::string_view dos_name,
                                      std::unique_ptr<BlockFile> file) override;

 private:
  struct State {
    int64_t reads = 0;
    int64_t writes = 0;
    int64_t cut_at = -1;  // write count from which writes are cut; -1 never
    Cut how = Cut::kFail;
    int code = io::kWriteError;
    int64_t budget = -1;  // bytes that may still be written; -1 no limit
    int commit_answer = io::kOk;
    int64_t commits = 0;
  };
  class File;

  // Shared with the files, which may outlive a test's interest in them.
  std::shared_ptr<State> state_ = std::make_shared<State>();
  int create_answer_ = io::kOk;
  int open_answer_ = io::kOk;
  int replace_answer_ = io::kOk;
};

// Files that may only be read. kFiles: every existing file is read-only (as
// files of mode 0444 are, whoever runs the program), so it opens only for
// reading, and directory search shows it read-only; new files may still be
// made. kDisk: a file system mounted read-only: nothing is created,
// replaced or removed either. Each refusal answers io::kAccessDenied, as the
// real file system answers EACCES or EROFS.
class WriteProtectedFileSystem : public ForwardingFileSystem {
 public:
  enum class Scope { kFiles, kDisk };
  WriteProtectedFileSystem(FileSystem& target, Scope scope)
      : ForwardingFileSystem(target), scope_(scope) {}

  int CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;
  int OpenFile(std::string_view dos_name, OpenMode mode, std::unique_ptr<BlockFile>* file) override;
  int CreateReplacement(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;
  int RemoveFile(std::string_view dos_name) override;
  std::vector<DirEntry> FindFiles(std::string_view dos_pattern) override;

  // Opens asked for reading and writing so far, refused or not.
  int64_t write_opens() const { return write_opens_; }

 private:
  // Whether a name that may not be opened for writing exists already.
  bool Exists(std::string_view dos_name);

  Scope scope_;
  int64_t write_opens_ = 0;
};

}  // namespace kv
