#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/dos_names.hpp"
#include "platform/files.hpp"
#include "platform/posix_paths.hpp"

namespace kv {

int IoClassFromErrno(int error_number) {
  switch (error_number) {
    case 0:
      return io::kOk;
    case ENOENT:
    case ENOTDIR:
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

// The errno of the last file operation, 0 when it succeeded or failed for a
// reason of the program's own (a read past the end, a file held by a lock,
// a name that is no regular file).
int g_last_error = 0;

// Every operation starts clean and notes the system's error where it fails.
void StartOperation() { g_last_error = 0; }
int Failed(int code, int error) {
  g_last_error = error;
  return code;
}

class PosixLookup final : public DirectoryLookup {
 public:
  bool Exists(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }

  std::vector<std::string> Entries(const std::string& directory) override {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
      std::string_view name = entry->d_name;
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
  }
};

class PosixBlockFile final : public BlockFile {
 public:
  explicit PosixBlockFile(int fd) : fd_(fd) {}
  ~PosixBlockFile() override { Close(); }

  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    StartOperation();
    if (fd_ < 0) return io::kNotOpen;
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd_, out + done, length - done, offset + static_cast<int64_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Failed(io::kReadError, errno);
      }
      if (n == 0) return io::kReadError;  // past the end of the file
      done += static_cast<size_t>(n);
    }
    return io::kOk;
  }

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    StartOperation();
    if (fd_ < 0) return io::kNotOpen;
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pwrite(fd_, in + done, length - done, offset + static_cast<int64_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        // A failed write is a write error whatever the cause, unless the
        // cause has a class of its own (full disk, read-only file).
        int code = IoClassFromErrno(errno);
        return Failed(code == io::kOther || code == io::kReadError || code == io::kNotFound
                          ? io::kWriteError
                          : code,
                      errno);
      }
      if (n == 0) return io::kWriteError;
      done += static_cast<size_t>(n);
    }
    return io::kOk;
  }

  int Size(int64_t* size) override {
    StartOperation();
    if (fd_ < 0) return io::kNotOpen;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return Failed(IoClassFromErrno(errno), errno);
    *size = st.st_size;
    return io::kOk;
  }

  int Close() override {
    StartOperation();
    if (fd_ < 0) return io::kOk;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? io::kOk : Failed(IoClassFromErrno(errno), errno);
  }

 private:
  int fd_;
};

// One program per file: every open file holds an advisory lock on it for as
// long as it stays open, shared when opened for reading only, exclusive when
// opened for reading and writing. A lock that another open file holds (in
// this process or another) refuses the open with io::kAccessDenied, at once;
// the program never waits for one. A file system that keeps no locks at all
// lets the file open unlocked, as the program worked before locks.
int LockFile(int fd, bool exclusive) {
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? io::kAccessDenied : io::kOk;
  }
  return io::kOk;
}

// Opens the path and keeps it only when it is a regular file, locked. O_NONBLOCK
// keeps a named pipe of that name from stopping the program until a writer
// comes; it does not change how regular files are read and written. Creating
// empties the file only once it is locked, so a file that another program has
// open is never cut under it. A file opened to be written is never reached
// through a symbolic link (O_NOFOLLOW: the link refuses as access denied), so
// a link planted under a name the program writes cannot send its bytes
// elsewhere.
int OpenRegular(const std::string& path, int flags, bool truncate,
                std::unique_ptr<BlockFile>* file) {
  if ((flags & O_ACCMODE) != O_RDONLY) flags |= O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0 && errno == ELOOP) return Failed(io::kAccessDenied, errno);
  if (fd < 0) return Failed(IoClassFromErrno(errno), errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return io::kAccessDenied;  // as DOS answers for a directory
  }
  int rc = LockFile(fd, (flags & O_ACCMODE) != O_RDONLY);
  if (rc == io::kOk && truncate && ::ftruncate(fd, 0) != 0)
    rc = Failed(IoClassFromErrno(errno), errno);
  if (rc != io::kOk) {
    ::close(fd);
    return rc;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *file = std::make_unique<PosixBlockFile>(fd);
  return io::kOk;
}

DirEntry EntryOf(const std::string& name, const struct stat& st, bool writable) {
  DirEntry entry;
  entry.Name = name;
  if (S_ISDIR(st.st_mode)) entry.Attributes |= attr::kDirectory;
  if (!writable) entry.Attributes |= attr::kReadOnly;
  if (S_ISREG(st.st_mode)) entry.Size = st.st_size;
  return entry;
}

class PosixFileSystem final : public FileSystem {
 public:
  int CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override {
    StartOperation();
    std::string path;
    if (int rc = LinuxPath(dos_name, &path); rc != io::kOk) return rc;
    return OpenRegular(path, O_RDWR | O_CREAT, /*truncate=*/true, file);
  }

  int OpenFile(std::string_view dos_name, OpenMode mode,
               std::unique_ptr<BlockFile>* file) override {
    StartOperation();
    std::string path;
    if (int rc = LinuxPath(dos_name, &path); rc != io::kOk) return rc;
    return OpenRegular(path, mode == OpenMode::kReadWrite ? O_RDWR : O_RDONLY, /*truncate=*/false,
                       file);
  }

  int RemoveFile(std::string_view dos_name) override {
    StartOperation();
    std::string path;
    if (int rc = LinuxPath(dos_name, &path); rc != io::kOk) return rc;
    return ::unlink(path.c_str()) == 0 ? io::kOk : Failed(IoClassFromErrno(errno), errno);
  }

  std::vector<DirEntry> FindFiles(std::string_view dos_pattern) override {
    std::vector<DirEntry> found;
    std::string_view directory_part, name_part;
    SplitDosName(dos_pattern, &directory_part, &name_part);
    if (name_part.empty()) return found;

    if (!HasWildcards(name_part)) {
      // A plain name finds the entry it names, as opening it would.
      std::string path;
      if (LinuxPath(dos_pattern, &path) != io::kOk) return found;
      struct stat st;
      if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return found;
      size_t slash = path.rfind('/');
      std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      found.push_back(EntryOf(name, st, ::access(path.c_str(), W_OK) == 0));
      return found;
    }

    std::string directory;
    if (LinuxPath(directory_part, &directory) != io::kOk) return found;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return found;
    int dir_fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
      std::string_view name = item->d_name;
      if (!MatchesDosPattern(name_part, name)) continue;
      struct stat st;
      if (::fstatat(dir_fd, item->d_name, &st, 0) != 0 &&
          ::fstatat(dir_fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        continue;  // gone since it was listed
      bool writable = ::faccessat(dir_fd, item->d_name, W_OK, 0) == 0;
      found.push_back(EntryOf(std::string(name), st, writable));
    }
    ::closedir(dir);
    return found;
  }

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

int LinuxPath(std::string_view dos_name, std::string* path) {
  PosixLookup lookup;
  return MapDosName(dos_name, lookup, path);
}

std::unique_ptr<FileSystem> MakePosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

std::string LastSystemErrorText() {
  return g_last_error == 0 ? std::string() : std::string(std::strerror(g_last_error));
}

}  // namespace kv
