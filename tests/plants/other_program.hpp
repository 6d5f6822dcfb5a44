// A second program for tests of what one program may do while another has
// files open: a child process that runs a body (which opens whatever it
// holds), says whether the body succeeded, and keeps everything open until
// the test releases or kills it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/halt.hpp"

namespace kv::reliability_test {

class OtherProgram {
 public:
  // Starts the child and waits until the body has run in it.
  explicit OtherProgram(const std::function<bool()>& body) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      char answer = '0';
      try {
        if (body()) answer = '1';
      } catch (const ProgramHalt&) {
      }
      (void)!::write(ready[1], &answer, 1);
      char ignored;
      while (::read(release[0], &ignored, 1) > 0) {
      }
      ::_exit(0);  // nothing of the test framework runs in the child
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_fd_ = release[1];
    char answer = '0';
    if (pid_ > 0 && ::read(ready[0], &answer, 1) == 1) ready_ = answer == '1';
    ::close(ready[0]);
  }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  ~OtherProgram() { Release(); }

  // Whether the body ran in the child and answered true.
  bool ready() const { return ready_; }

  // Lets the child end normally; its files close as it exits.
  void Release() { Finish(0); }
  // Ends the child as a kill does: nothing runs in it after the signal.
  void Kill() { Finish(SIGKILL); }

 private:
  void Finish(int signal_number) {
    if (pid_ <= 0) return;
    if (signal_number != 0) ::kill(pid_, signal_number);
    if (release_fd_ >= 0) ::close(release_fd_);
    release_fd_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int release_fd_ = -1;
  bool ready_ = false;
};

}  // namespace kv::reliability_test
