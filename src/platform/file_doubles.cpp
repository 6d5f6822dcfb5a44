#include "platform/file_doubles.hpp"

#include <utility>

#include "platform/dos_names.hpp"

namespace kv {

int ForwardingFileSystem::CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) {
  std::unique_ptr<BlockFile> opened;
  int rc = target_.CreateFile(dos_name, &opened);
  if (rc == io::kOk) *file = WrapFile(dos_name, std::move(opened));
  return rc;
}

int ForwardingFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                                   std::unique_ptr<BlockFile>* file) {
  std::unique_ptr<BlockFile> opened;
  int rc = target_.OpenFile(dos_name, mode, &opened);
  if (rc == io::kOk) *file = WrapFile(dos_name, std::move(opened));
  return rc;
}

int ForwardingFileSystem::CreateReplacement(std::string_view dos_name,
                                            std::unique_ptr<BlockFile>* file) {
  std::unique_ptr<BlockFile> opened;
  int rc = target_.CreateReplacement(dos_name, &opened);
  if (rc == io::kOk) *file = WrapFile(dos_name, std::move(opened));
  return rc;
}

std::unique_ptr<BlockFile> ForwardingFileSystem::WrapFile(std::string_view,
                                                          std::unique_ptr<BlockFile> file) {
  return file;
}

int64_t FixedSpaceFileSystem::DiskFree(int drive) {
  int64_t real = ForwardingFileSystem::DiskFree(drive);
  return real >= 0 && disk_free_ ? *disk_free_ : real;
}

int64_t FixedSpaceFileSystem::DiskSize(int drive) {
  int64_t real = ForwardingFileSystem::DiskSize(drive);
  return real >= 0 && disk_size_ ? *disk_size_ : real;
}

namespace {

std::string_view WithoutEndSeparator(std::string_view name) {
  while (name.size() > 1 && (name.back() == '\\' || name.back() == '/')) name.remove_suffix(1);
  return name;
}

}  // namespace

void FixedSpaceFileSystem::SetOtherDisk(std::string_view dos_directory, int64_t bytes) {
  other_disk_ = std::string(WithoutEndSeparator(dos_directory));
  other_disk_free_ = bytes;
}

int64_t FixedSpaceFileSystem::DiskFreeAt(std::string_view dos_directory) {
  int64_t real = ForwardingFileSystem::DiskFreeAt(dos_directory);
  if (real < 0) return real;
  const std::string_view directory = WithoutEndSeparator(dos_directory);
  if (!other_disk_.empty() && directory.size() >= other_disk_.size() &&
      EqualIgnoringCase(directory.substr(0, other_disk_.size()), other_disk_) &&
      (directory.size() == other_disk_.size() || directory[other_disk_.size()] == '\\' ||
       directory[other_disk_.size()] == '/'))
    return other_disk_free_;
  return disk_free_ ? *disk_free_ : real;
}

class FaultyFileSystem::File final : public ForwardingBlockFile {
 public:
  File(std::unique_ptr<BlockFile> target, std::shared_ptr<State> state, bool replacement)
      : ForwardingBlockFile(std::move(target)),
        state_(std::move(state)),
        replacement_(replacement) {}

  // A replacement that may not be put in place is dropped, which removes it.
  int Close() override {
    if (!replacement_ || released_) return ForwardingBlockFile::Close();
    released_ = true;
    if (state_->commit_answer != io::kOk) {
      DropTarget();
      return state_->commit_answer;
    }
    const int rc = ForwardingBlockFile::Close();
    if (rc == io::kOk) ++state_->commits;
    return rc;
  }

  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    ++state_->reads;
    return ForwardingBlockFile::ReadAt(offset, buffer, length);
  }

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    State& s = *state_;
    const int64_t write = s.writes++;
    if (s.cut_at >= 0 && write >= s.cut_at) {
      switch (s.how) {
        case Cut::kFail:
          return s.code;
        case Cut::kDrop:
          return io::kOk;
        case Cut::kKill:
          // Only the first cut write stops the program; anything that still
          // writes while the stop unwinds is lost like the rest.
          if (write == s.cut_at) throw ProgramKilled{write};
          return io::kOk;
      }
      return io::kOk;
    }
    if (s.budget >= 0 && static_cast<int64_t>(length) > s.budget) {
      const auto fits = static_cast<size_t>(s.budget);
      s.budget = 0;
      if (fits > 0) ForwardingBlockFile::WriteAt(offset, buffer, fits);
      return io::kWriteError;
    }
    if (s.budget >= 0) s.budget -= static_cast<int64_t>(length);
    return ForwardingBlockFile::WriteAt(offset, buffer, length);
  }

 private:
  std::shared_ptr<State> state_;
  bool replacement_;
  bool released_ = false;
};

int FaultyFileSystem::CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) {
  if (create_answer_ != io::kOk) return create_answer_;
  return ForwardingFileSystem::CreateFile(dos_name, file);
}

int FaultyFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                               std::unique_ptr<BlockFile>* file) {
  if (open_answer_ != io::kOk) return open_answer_;
  return ForwardingFileSystem::OpenFile(dos_name, mode, file);
}

int FaultyFileSystem::CreateReplacement(std::string_view dos_name,
                                        std::unique_ptr<BlockFile>* file) {
  if (replace_answer_ != io::kOk) return replace_answer_;
  std::unique_ptr<BlockFile> opened;
  int rc = target().CreateReplacement(dos_name, &opened);
  if (rc == io::kOk) *file = std::make_unique<File>(std::move(opened), state_, true);
  return rc;
}

void FaultyFileSystem::CutWritesAfter(int64_t allowed, Cut how, int code) {
  state_->cut_at = state_->writes + allowed;
  state_->how = how;
  state_->code = code;
}

void FaultyFileSystem::Heal() {
  state_->cut_at = -1;
  state_->budget = -1;
}

std::unique_ptr<BlockFile> FaultyFileSystem::WrapFile(std::string_view,
                                                      std::unique_ptr<BlockFile> file) {
  return std::make_unique<File>(std::move(file), state_, false);
}

bool WriteProtectedFileSystem::Exists(std::string_view dos_name) {
  return !target().FindFiles(dos_name).empty();
}

int WriteProtectedFileSystem::CreateFile(std::string_view dos_name,
                                         std::unique_ptr<BlockFile>* file) {
  if (scope_ == Scope::kDisk || Exists(dos_name)) return io::kAccessDenied;
  return ForwardingFileSystem::CreateFile(dos_name, file);
}

int WriteProtectedFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                                       std::unique_ptr<BlockFile>* file) {
  if (mode == OpenMode::kReadWrite) {
    ++write_opens_;
    // A file that is not there is not there, protected or not.
    if (Exists(dos_name)) return io::kAccessDenied;
  }
  return ForwardingFileSystem::OpenFile(dos_name, mode, file);
}

int WriteProtectedFileSystem::CreateReplacement(std::string_view dos_name,
                                                std::unique_ptr<BlockFile>* file) {
  if (scope_ == Scope::kDisk || Exists(dos_name)) return io::kAccessDenied;
  return ForwardingFileSystem::CreateReplacement(dos_name, file);
}

int WriteProtectedFileSystem::RemoveFile(std::string_view dos_name) {
  if (scope_ == Scope::kDisk) return io::kAccessDenied;
  return ForwardingFileSystem::RemoveFile(dos_name);
}

std::vector<DirEntry> WriteProtectedFileSystem::FindFiles(std::string_view dos_pattern) {
  std::vector<DirEntry> found = ForwardingFileSystem::FindFiles(dos_pattern);
  for (DirEntry& entry : found)
    if (scope_ == Scope::kDisk || (entry.Attributes & attr::kDirectory) == 0)
      entry.Attributes |= attr::kReadOnly;
  return found;
}

}  // namespace kv
