#include <fcntl.h>
#include <linux/lp.h>
#include <linux/major.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/files.hpp"
#include "platform/lpt_status.hpp"
#include "platform/posix_paths.hpp"
#include "platform/printer.hpp"

namespace kv {

bool LineStatusReady(int status, bool has_busy_line) {
  if (has_busy_line && (status & LP_PBUSY) == 0) return false;
  return (status & LP_PSELECD) != 0 && (status & LP_POUTPA) == 0 && (status & LP_PERRORP) != 0;
}

namespace {

// How long a printout waits for a printer or spooler that takes no bytes.
constexpr int kSendWaitMs = 30000;

// Keeps a write to a pipe whose reader has gone from ending the program:
// SIGPIPE is held back during the write and a signal it raised is taken away.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    ::sigprocmask(SIG_BLOCK, &pipe_only, &old_mask_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeGuard() {
    if (!was_pending_) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      const timespec no_wait{0, 0};
      while (::sigtimedwait(&pipe_only, nullptr, &no_wait) > 0) {
      }
    }
    ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t old_mask_;
  bool was_pending_ = false;
};

// Writes the bytes to a descriptor opened non-blocking, waiting while the
// other end is busy. Answers how many were delivered: all of them, or those
// before a write failed (a full disk, a device that refuses them, a reader
// that has gone or that takes nothing for too long).
size_t WriteAll(int fd, std::string_view bytes) {
  SigpipeGuard guard;
  const size_t total = bytes.size();
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{fd, POLLOUT, 0};
      int ready = ::poll(&wait, 1, kSendWaitMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
      continue;
    }
    break;
  }
  return total - bytes.size();
}

class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string_view dos_name) : dos_name_(dos_name) {}
  ~FilePrinter() override { ReleasePipe(); }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  bool Ready() override {
    std::string path;
    struct stat st;
    switch (Probe(&path, &st)) {
      case Kind::kMissing:
        return ::access(DirectoryOf(path).c_str(), W_OK | X_OK) == 0;
      case Kind::kRegular:
        return OpensForWriting(path, O_APPEND);
      case Kind::kDevice:
        return DeviceReady(path, st);
      case Kind::kPipe:
        return HeldPipe(path, st) >= 0;
      case Kind::kOther:
        return false;
    }
    return false;
  }

  size_t Send(std::string_view bytes) override {
    if (bytes.empty()) return 0;
    std::string path;
    struct stat st;
    int fd = -1;
    switch (Probe(&path, &st)) {
      case Kind::kMissing:
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        break;
      case Kind::kRegular:
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
        break;
      case Kind::kDevice:
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        break;
      case Kind::kPipe: {
        const int pipe_fd = HeldPipe(path, st);
        if (pipe_fd < 0) return 0;
        const size_t sent = WriteAll(pipe_fd, bytes);
        if (sent < bytes.size()) ReleasePipe();
        return sent;
      }
      case Kind::kOther:
        return 0;
    }
    if (fd < 0) return 0;
    const size_t sent = WriteAll(fd, bytes);
    ::close(fd);
    return sent;
  }

 private:
  enum class Kind { kMissing, kRegular, kDevice, kPipe, kOther };

  Kind Probe(std::string* path, struct stat* st) {
    if (LinuxPath(dos_name_, path) != io::kOk) return Kind::kOther;
    if (::stat(path->c_str(), st) != 0) {
      if (errno != ENOENT) return Kind::kOther;
      struct stat link;
      return ::lstat(path->c_str(), &link) == 0 ? Kind::kOther  // a link to nothing
                                                : Kind::kMissing;
    }
    if (S_ISREG(st->st_mode)) return Kind::kRegular;
    if (S_ISCHR(st->st_mode)) return Kind::kDevice;
    if (S_ISFIFO(st->st_mode)) return Kind::kPipe;
    return Kind::kOther;
  }

  static std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
  }

  static bool OpensForWriting(const std::string& path, int extra_flags) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | extra_flags);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  static bool DeviceReady(const std::string& path, const struct stat& st) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int status = 0;
    bool ready = true;  // a device without a printer status is ready when it opens
    if (::ioctl(fd, LPGETSTATUS, &status) == 0)
      ready = LineStatusReady(status, major(st.st_rdev) == LP_MAJOR);
    ::close(fd);
    return ready;
  }

  // The write end of the named pipe at path, held open while its reader
  // stays; -1 when no reader is attached.
  int HeldPipe(const std::string& path, const struct stat& st) {
    if (pipe_fd_ >= 0) {
      pollfd check{pipe_fd_, POLLOUT, 0};
      bool same_pipe = st.st_dev == pipe_dev_ && st.st_ino == pipe_ino_;
      if (same_pipe && ::poll(&check, 1, 0) >= 0 &&
          (check.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0)
        return pipe_fd_;
      ReleasePipe();  // the reader has gone, or LPT1.PRN is another pipe now
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;  // ENXIO: nobody reads the pipe
    pipe_fd_ = fd;
    pipe_dev_ = st.st_dev;
    pipe_ino_ = st.st_ino;
    return pipe_fd_;
  }

  void ReleasePipe() {
    if (pipe_fd_ >= 0) ::close(pipe_fd_);
    pipe_fd_ = -1;
  }

  std::string dos_name_;
  int pipe_fd_ = -1;
  dev_t pipe_dev_ = 0;
  ino_t pipe_ino_ = 0;
};

}  // namespace

std::unique_ptr<Printer> MakeFilePrinter(std::string_view dos_name) {
  return std::make_unique<FilePrinter>(dos_name);
}

std::unique_ptr<Printer> MakeLptPrinter() { return MakeFilePrinter("LPT1.PRN"); }

}  // namespace kv
