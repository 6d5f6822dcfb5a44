#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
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
    case ELOOP:  // a symbolic link where none is followed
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

// The class of a failed write: a write error whatever the cause, unless the
// cause has a class of its own (full disk, read-only file).
int WriteFailure(int error_number) {
  const int code = IoClassFromErrno(error_number);
  return Failed(code == io::kOther || code == io::kReadError || code == io::kNotFound
                    ? io::kWriteError
                    : code,
                error_number);
}

// fdatasync of a file's descriptor, fsync of a directory's. A file system
// that keeps nothing to sync (EINVAL: a pseudo file system) has nothing to
// lose either; any other failure means that writes may not have reached the
// disk, a write failure.
int SyncDescriptor(int fd, bool directory = false) {
  while ((directory ? ::fsync(fd) : ::fdatasync(fd)) != 0) {
    if (errno == EINTR) continue;
    if (errno == EINVAL) return io::kOk;
    return WriteFailure(errno);
  }
  return io::kOk;
}

// Syncs the directory at path, so that the entries created or removed in it
// survive a power cut.
int SyncDirectoryAt(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(IoClassFromErrno(errno), errno);
  const int rc = SyncDescriptor(fd, /*directory=*/true);
  ::close(fd);
  return rc;
}

class PosixBlockFile : public BlockFile {
 public:
  explicit PosixBlockFile(int fd) : fd_(fd) {}
  ~PosixBlockFile() override { PosixBlockFile::Close(); }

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
        write_failed_ = true;
        return WriteFailure(errno);
      }
      if (n == 0) {
        write_failed_ = true;
        return io::kWriteError;
      }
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

  int Sync() override {
    StartOperation();
    if (fd_ < 0) return io::kNotOpen;
    return SyncDescriptor(fd_);
  }

  int Close() override {
    StartOperation();
    if (fd_ < 0) return io::kOk;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? io::kOk : Failed(IoClassFromErrno(errno), errno);
  }

 protected:
  int fd_;
  bool write_failed_ = false;
};

// One program per file: every open file holds an advisory lock on it for as
// long as it stays open, shared when opened for reading only, exclusive when
// opened for reading and writing. A lock that another open file holds (in
// this process or another) refuses the open with io::kLocked, at once; the
// program never waits for one. A file system that keeps no locks at all lets
// the file open unlocked, as the program worked before locks.
int LockFile(int fd, bool exclusive) {
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? io::kLocked : io::kOk;
  }
  return io::kOk;
}

// The class of a failed open. O_NOFOLLOW answers ELOOP for a link, which is
// no file the program opens: access denied, as DOS answers for a name that
// is no file.
int OpenFailure(int error_number) { return Failed(IoClassFromErrno(error_number), error_number); }

// Opens the path (relative to the directory dir_fd, or to the working
// directory) and keeps it only when it is a regular file, locked. O_NOFOLLOW,
// unless the caller follows links, refuses a symbolic link in the open itself,
// so no link can be put in between a check and the open. O_NONBLOCK keeps a
// named pipe of that name from stopping the program until a writer comes; it
// does not change how regular files are read and written. Creating empties
// the file only once it is locked, so a file that another program has open
// is never cut under it.
int OpenRegular(int dir_fd, const std::string& path, int flags, bool truncate, int* opened) {
  int fd = ::openat(dir_fd, path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return OpenFailure(errno);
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
  *opened = fd;
  return io::kOk;
}

int OpenRegular(const std::string& path, int flags, bool truncate,
                std::unique_ptr<BlockFile>* file) {
  int fd = -1;
  const int rc = OpenRegular(AT_FDCWD, path, flags, truncate, &fd);
  if (rc == io::kOk) *file = std::make_unique<PosixBlockFile>(fd);
  return rc;
}

// The directory part and the last component of a path.
void SplitPath(const std::string& path, std::string* directory, std::string* name) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    *directory = ".";
    *name = path;
  } else {
    *directory = slash == 0 ? "/" : path.substr(0, slash);
    *name = path.substr(slash + 1);
  }
}

// A replacement: the new file under a name of its own ("." and the final
// name, a dot and eight hexadecimal digits: no 8.3 name, so the program's
// listings never show it) in the final name's directory, which is held open
// so that every step happens in that one directory. The old file, when there
// is one, stays open and locked until the new one has taken its place.
class PosixReplacement final : public PosixBlockFile {
 public:
  PosixReplacement(int fd, int dir_fd, std::string temp_name, std::string final_name, int old_fd)
      : PosixBlockFile(fd),
        dir_fd_(dir_fd),
        temp_name_(std::move(temp_name)),
        final_name_(std::move(final_name)),
        old_fd_(old_fd) {}
  ~PosixReplacement() override { Discard(); }

  int Close() override {
    StartOperation();
    if (fd_ < 0) return io::kOk;
    if (write_failed_) {
      Discard();
      return io::kWriteError;
    }
    // The data first, so that the name never holds a file whose bytes have
    // not reached the disk; then the name; then the directory that holds it.
    if (const int rc = SyncDescriptor(fd_); rc != io::kOk) {
      Discard();
      return rc;
    }
    if (::renameat(dir_fd_, temp_name_.c_str(), dir_fd_, final_name_.c_str()) != 0) {
      const int rc = WriteFailure(errno);
      Discard();
      return rc;
    }
    temp_name_.clear();
    int rc = PosixBlockFile::Close();
    if (const int synced = SyncDescriptor(dir_fd_, /*directory=*/true); rc == io::kOk) rc = synced;
    Release();
    return rc;
  }

 private:
  // Removes the new file and lets the old one go, as it was.
  void Discard() {
    if (!temp_name_.empty()) ::unlinkat(dir_fd_, temp_name_.c_str(), 0);
    temp_name_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    Release();
  }
  void Release() {
    if (old_fd_ >= 0) ::close(old_fd_);
    old_fd_ = -1;
    if (dir_fd_ >= 0) ::close(dir_fd_);
    dir_fd_ = -1;
  }

  int dir_fd_;
  std::string temp_name_;  // empty once in place or removed
  std::string final_name_;
  int old_fd_;
};

int CreateReplacementFile(const std::string& path, std::unique_ptr<BlockFile>* file) {
  std::string directory, name;
  SplitPath(path, &directory, &name);
  if (name.empty() || name == "." || name == "..") return io::kAccessDenied;
  const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return OpenFailure(errno);
  // The old file is opened as a writer would open it: only a regular file
  // that may be written and that no other program holds is replaced.
  int old_fd = -1;
  struct stat old_st {};
  int rc = OpenRegular(dir_fd, name, O_RDWR | O_NOFOLLOW, /*truncate=*/false, &old_fd);
  if (rc == io::kOk) {
    ::fstat(old_fd, &old_st);
  } else if (rc != io::kNotFound || g_last_error != ENOENT) {
    ::close(dir_fd);
    return rc;
  }
  StartOperation();
  std::random_device random;
  int fd = -1;
  std::string temp_name;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    temp_name = "." + name + suffix;
    fd = ::openat(dir_fd, temp_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    rc = OpenFailure(errno);
    if (old_fd >= 0) ::close(old_fd);
    ::close(dir_fd);
    return rc;
  }
  if (old_fd >= 0) ::fchmod(fd, old_st.st_mode & 07777);
  LockFile(fd, /*exclusive=*/true);
  *file = std::make_unique<PosixReplacement>(fd, dir_fd, std::move(temp_name), name, old_fd);
  return io::kOk;
}

DirEntry EntryOf(const std::string& name, const struct stat& st, bool writable, bool link) {
  DirEntry entry;
  entry.Name = name;
  entry.Link = link;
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
    return OpenRegular(path, O_RDWR | O_CREAT | O_NOFOLLOW, /*truncate=*/true, file);
  }

  int OpenFile(std::string_view dos_name, OpenMode mode,
               std::unique_ptr<BlockFile>* file) override {
    StartOperation();
    std::string path;
    if (int rc = LinuxPath(dos_name, &path); rc != io::kOk) return rc;
    int flags = O_RDONLY;
    if (mode == OpenMode::kReadWrite) flags = O_RDWR | O_NOFOLLOW;
    if (mode == OpenMode::kReadOnly) flags = O_RDONLY | O_NOFOLLOW;
    return OpenRegular(path, flags, /*truncate=*/false, file);
  }

  int CreateReplacement(std::string_view dos_name, std::unique_ptr<BlockFile>* file) override {
    StartOperation();
    std::string path;
    if (int rc = LinuxPath(dos_name, &path); rc != io::kOk) return rc;
    return CreateReplacementFile(path, file);
  }

  int RemoveFile(std::string_view dos_name) override {
    StartOperation();
    std::string path;
    if (int rc = LinuxPath(dos_name, &path); rc != io::kOk) return rc;
    return ::unlink(path.c_str()) == 0 ? io::kOk : Failed(IoClassFromErrno(errno), errno);
  }

  int SyncDirectory(std::string_view dos_name) override {
    StartOperation();
    std::string path;
    if (int rc = LinuxPath(dos_name, &path); rc != io::kOk) return rc;
    std::string directory, name;
    SplitPath(path, &directory, &name);
    return SyncDirectoryAt(directory);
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
      struct stat st, lst;
      if (::lstat(path.c_str(), &lst) != 0) return found;
      if (::stat(path.c_str(), &st) != 0) st = lst;  // a link that names nothing
      std::string directory, name;
      SplitPath(path, &directory, &name);
      found.push_back(EntryOf(name, st, ::access(path.c_str(), W_OK) == 0, S_ISLNK(lst.st_mode)));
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
      struct stat st, lst;
      if (::fstatat(dir_fd, item->d_name, &lst, AT_SYMLINK_NOFOLLOW) != 0)
        continue;  // gone since it was listed
      if (::fstatat(dir_fd, item->d_name, &st, 0) != 0) st = lst;
      bool writable = ::faccessat(dir_fd, item->d_name, W_OK, 0) == 0;
      found.push_back(EntryOf(std::string(name), st, writable, S_ISLNK(lst.st_mode)));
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

  int64_t DiskFreeAt(std::string_view dos_directory) override {
    std::string path;
    if (LinuxPath(dos_directory, &path) != io::kOk) return -1;
    struct statvfs st;
    if (::statvfs(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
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
