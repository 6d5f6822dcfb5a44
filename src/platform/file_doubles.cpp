#include "platform/file_doubles.hpp"

#include <utility>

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

class FaultyFileSystem::File final : public ForwardingBlockFile {
 public:
  File(std::unique_ptr<BlockFile> target, std::shared_ptr<State> state)
      : ForwardingBlockFile(std::move(target)), state_(std::move(state)) {}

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
  return std::make_unique<File>(std::move(file), state_);
}

}  // namespace kv
