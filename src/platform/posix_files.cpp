#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/files.hpp"

namespace kv {

int IoClassFromErrno(int error_number) {
  switch (error_number) {
    case 0:
      return io::kOk;
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
      return io::kNotFound;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return io::kWriteError;
    case EIO:
      return io::kReadError;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return io::kAccessDenied;
    case EMFILE:
    case ENFILE:
      return io::kTooManyFiles;
    default:
      return io::kOther;
  }
}

namespace {

// DOS name to Linux path: a leading "C:" is dropped and "\" becomes "/".
std::string PathOf(std::string_view dos_name) {
  std::string path(dos_name);
  if (path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':') path.erase(0, 2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

class PosixBlockFile final : public BlockFile {
 public:
  explicit PosixBlockFile(int fd) : fd_(fd) {}
  ~PosixBlockFile() override { Close(); }

  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    if (fd_ < 0) return io::kNotOpen;
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd_, out + done, length - done, offset + static_cast<int64_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return io::kReadError;
      }
      if (n == 0) return io::kReadError;  // past the end of the file
      done += static_cast<size_t>(n);
    }
    return io::kOk;
  }

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    if (fd_ < 0) return io::kNotOpen;
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pwrite(fd_, in + done, length - done, offset + static_cast<int64_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        int code = IoClassFromErrno(errno);
        return code == io::kOther ? io::kWriteError : code;
      }
      done += static_cast<size_t>(n);
    }
    return io::kOk;
  }

  int Size(int64_t* size) override {
    if (fd_ < 0) return io::kNotOpen;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return IoClassFromErrno(errno);
    *size = st.st_size;
    return io::kOk;
  }

  int Close() override {
    if (fd_ < 0) return io::kOk;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? io::kOk : IoClassFromErrno(errno);
  }

 private:
  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  int CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override {
    int fd = ::open(PathOf(dos_name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return IoClassFromErrno(errno);
    *file = std::make_unique<PosixBlockFile>(fd);
    return io::kOk;
  }

  int OpenFile(std::string_view dos_name, OpenMode mode,
               std::unique_ptr<BlockFile>* file) override {
    int flags = (mode == OpenMode::kReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    int fd = ::open(PathOf(dos_name).c_str(), flags);
    if (fd < 0) return IoClassFromErrno(errno);
    *file = std::make_unique<PosixBlockFile>(fd);
    return io::kOk;
  }

  int RemoveFile(std::string_view dos_name) override {
    return ::unlink(PathOf(dos_name).c_str()) == 0 ? io::kOk : IoClassFromErrno(errno);
  }

  std::vector<DirEntry> FindFiles(std::string_view) override { return {}; }

  int64_t DiskFree(int drive) override {
    struct statvfs st;
    if (!StatDrive(drive, &st)) return -1;
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
  }

  int64_t DiskSize(int drive) override {
    struct statvfs st;
    if (!StatDrive(drive, &st)) return -1;
    return static_cast<int64_t>(st.f_blocks) * static_cast<int64_t>(st.f_frsize);
  }

  std::string CurrentDirectory() override {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) return "C:\\";
    std::string dir = std::string("C:") + buf;
    for (char& c : dir)
      if (c == '/') c = '\\';
    return dir;
  }

 private:
  // Only C:, the current drive, exists: the working directory's file system
  // for drive 0, the root's for C: named.
  static bool StatDrive(int drive, struct statvfs* st) {
    if (drive == 0) return ::statvfs(".", st) == 0;
    if (drive == 3) return ::statvfs("/", st) == 0;
    return false;
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakePosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace kv
