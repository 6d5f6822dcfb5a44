// File system doubles for tests of every layer.
//
// ForwardingFileSystem and ForwardingBlockFile pass every call through to a
// real file system; a double overrides only what it changes, so that data
// files, indexes and text files behave as on disk everywhere else.
// FixedSpaceFileSystem reports the free space and size that a test sets;
// FaultyFileSystem counts the reads and writes to its files and fails them
// as a full disk, a failing drive or a killed program would, and can refuse
// to put replacements in place; WriteProtectedFileSystem is a disk, or a set
// of files, that may only be read; PowerCutFileSystem keeps what a power cut
// would leave of every file and puts the files back to it.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.hpp"

namespace kv {

// A file of bytes held in memory, to be read (an import text, a printer
// stream); writes are refused.
class BytesFile final : public BlockFile {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    if (offset < 0 || static_cast<size_t>(offset) > bytes_.size() ||
        length > bytes_.size() - static_cast<size_t>(offset))
      return io::kReadError;
    std::memcpy(buffer, bytes_.data() + offset, length);
    return io::kOk;
  }
  int WriteAt(int64_t, const void*, size_t) override { return io::kAccessDenied; }
  int Size(int64_t* size) override {
    *size = static_cast<int64_t>(bytes_.size());
    return io::kOk;
  }
  int Sync() override { return io::kOk; }
  int Close() override { return io::kOk; }

 private:
  std::string bytes_;
};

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
  int Sync() override { return target_ ? target_->Sync() : io::kNotOpen; }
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
  int SyncDirectory(std::string_view dos_name) override { return target_.SyncDirectory(dos_name); }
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

// Counts the reads, writes and syncs made to the files opened through it
// and fails them on demand: after a number of writes (a full disk, a failing
// drive, a killed program), after a number of bytes (a disk that fills
// part-way through a write), or every create, open or sync at once. A sync
// is answered without waiting for the disk: the machine of a test does not
// lose its power (PowerCutFileSystem's does), and the wait would only slow
// the test.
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

  // Reads, writes and syncs made so far through any file of this file
  // system.
  int64_t reads() const { return state_->reads; }
  int64_t writes() const { return state_->writes; }
  int64_t syncs() const { return state_->syncs; }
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
  // Every sync of a file answers code, as a drive that could not keep the
  // writes would; io::kOk passes them through again.
  void AnswerSync(int code) { state_->sync_answer = code; }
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
    int64_t syncs = 0;
    int sync_answer = io::kOk;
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

// A machine that can lose its power. Files are written through to the target
// as usual, and beside them the double keeps what a power cut would leave:
// each file's bytes as of its last Sync, and each directory entry as of the
// last SyncDirectory of its directory (a file created since is not there,
// a file removed since is back). A new file is empty until synced; emptying
// an existing one by creating it again is a change like a write.
//
// CutAfter(n) stops the machine at the n-th write or sync from now (counting
// from 0): that call throws ProgramKilled, and nothing written or synced
// after it reaches the disk. PowerCut then puts every file back as the cut
// leaves it, and the machine starts again. The writes made since a file's
// last sync are lost, or, as a disk that writes its cache back in any order
// may leave them, a chosen few of them land. A replacement takes its
// file's place, durable, at its Close (one event, the directory's sync);
// cut before, it leaves the old file.
//
// Files are known by their names, case ignored, as the program gives them;
// a test that changes files behind the double's back calls Forget first.
// Syncs are kept in the double's record, not passed to the target's disk.
class PowerCutFileSystem : public ForwardingFileSystem {
 public:
  enum class Unsynced {
    kLost,  // every write since the file's last sync is lost
    kSome,  // each of them lands or not, by a seeded draw
  };

  using ForwardingFileSystem::ForwardingFileSystem;

  int CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;
  int OpenFile(std::string_view dos_name, OpenMode mode, std::unique_ptr<BlockFile>* file) override;
  int CreateReplacement(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override;
  int RemoveFile(std::string_view dos_name) override;
  int SyncDirectory(std::string_view dos_name) override;

  // Writes, file syncs and directory syncs made so far; events() is all of
  // them, the points at which CutAfter can stop the machine.
  int64_t writes() const { return state_->writes; }
  int64_t syncs() const { return state_->syncs; }
  int64_t directory_syncs() const { return state_->directory_syncs; }
  int64_t events() const { return state_->writes + state_->syncs + state_->directory_syncs; }

  void CutAfter(int64_t allowed);
  // Whether the machine has stopped since the last CutAfter.
  bool cut() const { return state_->dead; }
  // Puts every file back as the power cut leaves it; the files must all be
  // closed. Then the files on disk are what the machine starts again with.
  // False when a file could not be put back.
  bool PowerCut(Unsynced unsynced = Unsynced::kLost, uint32_t seed = 0);
  // Takes the files on disk as they are now as durable.
  void Forget();

 private:
  // A file's bytes: as they last reached the disk for good, and the changes
  // since, in order (a write, or the emptying of the file: offset -1).
  struct Change {
    int64_t offset;
    std::string bytes;
  };
  struct Inode {
    std::string durable;
    std::vector<Change> pending;
  };
  // A name in a directory: the file it names now (none once removed) and
  // the one it named at the directory's last sync.
  struct Entry {
    std::string name;  // as first given, for putting the file back
    std::string directory;
    std::shared_ptr<Inode> now;
    std::shared_ptr<Inode> durable;
  };
  struct State {
    int64_t writes = 0;
    int64_t syncs = 0;
    int64_t directory_syncs = 0;
    int64_t cut_at = -1;  // event at which the machine stops; -1 never
    bool dead = false;
    std::map<std::string, Entry> entries;  // by name in capitals
  };
  class File;

  // The entry of the name, first met: as the target holds it now. Null when
  // the name cannot be read (a directory, a locked file): it is left alone.
  Entry* Track(std::string_view dos_name);
  // Counts one event in counter; true when the machine has stopped and the
  // event does not happen. The event at the cut throws ProgramKilled.
  static bool Stopped(State& s, int64_t& counter);
  int Open(std::string_view dos_name, std::optional<OpenMode> mode,
           std::unique_ptr<BlockFile>* file);
  // Entries of the directory as they are now, durable.
  void SyncEntries(const std::string& directory);
  // The complete replacement inode takes the place of the file of the name.
  void PutInPlace(std::string_view dos_name, const std::shared_ptr<Inode>& inode);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kv
