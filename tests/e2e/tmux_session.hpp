// TmuxSession: runs one program in a detached tmux pane of 80 x 25 cells and
// drives it like a user: named keys in, the pane's text out.
//
// Each session has a tmux server of its own (a unique -L socket, no user
// configuration) and a fresh working directory, both removed at the end. The
// program runs under a small shell script that records its exit status and
// whether the terminal modes (stty -g) are the same after it as before, then
// leaves the pane open so that what the program left behind can be seen.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kv::e2e {

using namespace std::chrono_literals;

struct CommandResult {
  int status = -1;
  std::string output;
};

// Runs a program with arguments (no shell), with a UTF-8 locale, and
// returns its exit status and standard output.
inline CommandResult RunCommand(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      dup2(null_fd, STDIN_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    close(out[0]);
    close(out[1]);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  CommandResult result;
  char buffer[4096];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline bool TmuxAvailable() { return RunCommand({"tmux", "-V"}).status == 0; }

// The end-to-end tests are built only where they are wanted (KV_E2E); there
// a missing tmux fails them instead of letting them pass unrun.
//   ASSERT_TRUE(TmuxInstalled());
inline ::testing::AssertionResult TmuxInstalled() {
  if (TmuxAvailable()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "tmux is not installed; the end-to-end tests need it (configure with -DKV_E2E=OFF "
            "to build without them)";
}

// Polls every 20 ms until done() holds; false when it has not within the
// time allowed.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

class TmuxSession {
 public:
  struct Options {
    std::string term = "tmux-256color";
    std::string locale = "C.UTF-8";
    std::string extra_env;   // e.g. "ESCDELAY=25"
    std::string stdin_from;  // a file to read instead of the terminal
  };

  // command: the program's path and arguments, as shell words.
  explicit TmuxSession(const std::string& command) : TmuxSession(command, Options()) {}
  TmuxSession(const std::string& command, const Options& options) {
    static int serial = 0;
    socket_ = "kv-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    {
      std::ofstream config(dir_ / "tmux.conf");
      config << "set -g status off\nset -g remain-on-exit off\n";
    }
    {
      std::ofstream script(dir_ / "run.sh");
      script << "cd '" << dir_.string() << "' || exit 1\n"
             << "echo BEFORE-PROGRAM\n"
             << "before=$(stty -g)\n"
             << "env TERM=" << options.term << " LC_ALL=" << options.locale << " "
             << options.extra_env << " " << command
             << (options.stdin_from.empty() ? "" : " < '" + options.stdin_from + "'")
             << " 2>stderr.txt\n"
             << "st=$?\n"
             << "after=$(stty -g)\n"
             << "if [ \"$before\" = \"$after\" ]; then modes=same; else modes=changed; fi\n"
             << "echo \"EXIT:$st STTY:$modes\" > status.tmp && mv status.tmp status.txt\n"
             << "echo \"AFTER-PROGRAM EXIT:$st\"\n"
             << "exec sleep 3600\n";
    }
    started_ = Tmux({"-f", (dir_ / "tmux.conf").string(), "new-session", "-d", "-x", "80", "-y",
                     "25", "-s", "e2e", "sh '" + (dir_ / "run.sh").string() + "'"})
                   .status == 0;
  }

  ~TmuxSession() {
    Tmux({"kill-server"});
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool Started() const { return started_; }
  const std::filesystem::path& Dir() const { return dir_; }

  CommandResult Tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return RunCommand(args);
  }

  // Named keys as tmux knows them: "F2", "M-2", "Escape", "C-z", "BTab".
  void SendKeys(const std::vector<std::string>& keys) const {
    std::vector<std::string> args = {"send-keys", "-t", "e2e"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  // Text typed as it stands (UTF-8).
  void SendText(const std::string& text) const { Tmux({"send-keys", "-t", "e2e", "-l", text}); }

  // The pane's text; with escapes, its attributes as SGR sequences.
  std::string Capture(bool escapes = false) const {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "e2e"};
    if (escapes) args.push_back("-e");
    return Tmux(args).output;
  }
  // A tmux format of the pane, e.g. "#{alternate_on}".
  std::string Format(const std::string& format) const {
    std::string out = Tmux({"display-message", "-p", "-t", "e2e", format}).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Polls the pane until it shows text; false when it has not within the
  // time allowed.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 10s) const {
    return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, limit);
  }

  // Polls the pane until it no longer shows text. Only for a text the test
  // has seen on the pane: one never drawn is gone at once.
  bool WaitGone(const std::string& text, std::chrono::milliseconds limit = 10s) const {
    return WaitUntil([&] { return Capture().find(text) == std::string::npos; }, limit);
  }

  // The line "EXIT:<status> STTY:<same|changed>" written after the program
  // ended, once it is there.
  std::optional<std::string> WaitForExit(std::chrono::milliseconds limit = 10s) const {
    std::string line;
    const bool ended = WaitUntil(
        [&] {
          std::ifstream in(dir_ / "status.txt");
          return static_cast<bool>(in && std::getline(in, line));
        },
        limit);
    if (!ended) return std::nullopt;
    return line;
  }

  std::string Stderr() const {
    std::ifstream in(dir_ / "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string socket_;
  std::filesystem::path dir_;
  bool started_ = false;
};

}  // namespace kv::e2e
