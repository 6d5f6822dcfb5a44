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

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    State& s = *state_;
    if (s.cut_at >= 0 && s.writes >= s.cut_at) {
      const int64_t write = s.writes++;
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
    ++s.writes;
    return ForwardingBlockFile::WriteAt(offset, buffer, length);
  }

 private:
  std::shared_ptr<State> state_;
};

void FaultyFileSystem::CutWritesAfter(int64_t allowed, Cut how, int code) {
  state_->cut_at = state_->writes + allowed;
  state_->how = how;
  state_->code = code;
}

void FaultyFileSystem::Heal() { state_->cut_at = -1; }

std::unique_ptr<BlockFile> FaultyFileSystem::WrapFile(std::string_view,
                                                      std::unique_ptr<BlockFile> file) {
  return std::make_unique<File>(std::move(file), state_);
}

}  // namespace kv
