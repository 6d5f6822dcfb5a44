/*
 * Shows the page through curses and turns terminal input into key presses. Present keeps a copy of
 * the page and Draw paints it; a page passed over during fast work is painted by ShowPending or
 * before the next key wait. Pump polls the terminal and a self-pipe and feeds the decoder, from
 * which ReadKey takes its keys. The stop and resize handlers set a flag and write to that pipe,
 * leaving the work to normal code. The constructor takes the terminal, and GiveBack returns it.
 */
#include "platform/terminal_console.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"
#include "platform/display_style.hpp"
#include "platform/halt.hpp"
#include "platform/key_decoder.hpp"
#include "platform/window_title.hpp"

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

// Long work shows at most this many pages a second.
constexpr auto kMinFrameInterval = std::chrono::milliseconds(33);
constexpr int kDefaultEscapeDelayMs = 25;

constexpr char kTooSmallMessage[] =
    "Please make the terminal window at least 80 columns wide and 25 rows high.";

// State reached from signal handlers: plain flags and bytes, nothing else.
volatile sig_atomic_t g_stop_signal = 0;
// One flag is enough for several resizes in a row, because FollowResize asks for the size as it is
// then.
volatile sig_atomic_t g_resized = 0;
// 1 from the end of the set-up until the terminal is given back. Outside that span a fatal signal
// leaves the terminal alone.
volatile sig_atomic_t g_terminal_taken = 0;
int g_wake_fd = -1;  // write end of the self-pipe that wakes the key wait
int g_terminal_fd = -1;
// The terminal modes as they were before curses changed them.
termios g_shell_modes{};
bool g_have_shell_modes = false;
// Filled in advance, because a signal handler may not look up terminfo strings or allocate memory.
char g_restore_bytes[512];
size_t g_restore_length = 0;

// Runs inside signal handlers, which can interrupt code that is about to look at errno, as Pump
// does after poll; hence errno is put back. The pipe does not block: when it is full the byte is
// lost, but the bytes already in it wake the wait just as well.
void WakeKeyWait() {
  const int saved_errno = errno;
  if (g_wake_fd >= 0) {
    [[maybe_unused]] ssize_t ignored = write(g_wake_fd, "w", 1);
  }
  errno = saved_errno;
}

void OnStopSignal(int signal_number) {
  // The flag is set before the byte is written, so whoever the byte wakes finds the flag.
  g_stop_signal = signal_number;
  WakeKeyWait();
}

void OnResize(int) {
  g_resized = 1;
  WakeKeyWait();
}

// Gives the terminal back with async-signal-safe calls only: the saved modes
// and the prepared reset sequence.
void RestoreTerminalFromSignal() {
  if (!g_terminal_taken) return;
  // Cleared first, so that a second fatal signal during the restore does not start it again.
  g_terminal_taken = 0;
  if (g_have_shell_modes) tcsetattr(g_terminal_fd, TCSANOW, &g_shell_modes);
  if (g_restore_length > 0) {
    [[maybe_unused]] ssize_t ignored = write(g_terminal_fd, g_restore_bytes, g_restore_length);
  }
}

// Restores the terminal, then raises the same signal again, so that the process still ends by that
// signal and its parent sees the true cause.
void OnFatalSignal(int signal_number) {
  RestoreTerminalFromSignal();
  // The handler was reset to the default on entry (SA_RESETHAND).
  raise(signal_number);
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kStopSignals[] = {SIGHUP, SIGTERM};

// A terminfo string capability, or empty when the terminal has none.
std::string Capability(const char* name) {
  // tigetstr answers null for a capability the terminal lacks and -1 for a name that is no string
  // capability.
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// The wait in milliseconds that tells a lone Esc from the start of a key sequence. An ESCDELAY
// that is unset, empty, negative or followed by other characters gives 25; 20000 is cut to 10000.
int EscapeDelayMs() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return kDefaultEscapeDelayMs;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0) return kDefaultEscapeDelayMs;
  return value > 10000 ? 10000 : static_cast<int>(value);
}

class TerminalConsole;
// Not owned. It lets the exit handler find the console, since std::exit does not destroy the local
// objects of the functions still running.
TerminalConsole* g_live_console = nullptr;

class TerminalConsole final : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override { GiveBack(); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Present(const TextPage4K& page, int cursor_column, int cursor_row, bool urgent) override;
  void ShowPending() override;
  KeyPress ReadKey() override;
  bool KeyAvailable() override;
  void WaitForKey() override { WaitUntilKey(); }
  void Beep() override { beep(); }
  uint16_t CursorShape() override { return shape_; }
  void SetCursorShape(uint16_t shape) override;
  void SetDisplayType(int display_type) override;
  void SetTitle(std::string_view title) override;

  // Ends curses and restores the terminal and the signal handlers; safe to
  // call twice.
  void GiveBack();

 private:
  void InstallSignalHandlers();
  void RestoreSignalHandlers();
  void SetUpColours();
  void PrepareGlyphs();
  void PrepareRestoreBytes();
  void PrepareTitle();
  void WriteToTerminal(std::string_view bytes);
  void AddTerminfoKeys();
  void Draw();
  void DrawTooSmall();
  void FollowResize();
  // LINES and COLS are the size curses works with; they follow the window when FollowResize calls
  // resizeterm.
  static bool TooSmall() { return LINES < kScreenRows || COLS < kScreenColumns; }
  // Keys typed while the page is hidden are dropped with a bell: they would
  // act on questions the user cannot see ("Delete this record (Y/N)?").
  void DropHiddenKeys();
  void WaitUntilKey();
  // Waits up to timeout_ms (-1: without limit) for input, a signal or a
  // resize, and takes what came.
  void Pump(int timeout_ms);
  short PairOf(const CellLook& look) const;

  // Null before the set-up and after GiveBack, which is how a second GiveBack knows there is
  // nothing to do.
  SCREEN* screen_ = nullptr;
  int in_fd_ = STDIN_FILENO;
  int out_fd_ = STDOUT_FILENO;
  std::array<int, 2> wake_pipe_ = {-1, -1};
  bool utf8_ = false;
  int colours_ = 0;  // 16, 8 or 0: how the page's colours are drawn
  int display_type_ = 3;
  int escape_delay_ms_ = kDefaultEscapeDelayMs;
  uint16_t shape_ = kCursorNormal;
  uint16_t initial_shape_ = kCursorNormal;
  std::array<wchar_t, 256> glyphs_{};
  KeyDecoder decoder_{false};
  // Never cleared again: once the keys already decoded are used up, waiting for another ends the
  // program.
  bool input_ended_ = false;
  TitleControl title_control_;
  bool title_set_ = false;  // a title was written: its restore goes out at the end
  std::string title_shown_;

  TextPage4K page_{};
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  bool have_page_ = false;
  bool drawn_ = false;  // the page shown is the last one presented
  Clock::time_point last_draw_{};

  struct sigaction saved_stop_[std::size(kStopSignals)] = {};
  struct sigaction saved_fatal_[std::size(kFatalSignals)] = {};
  struct sigaction saved_resize_ = {};
  bool handlers_installed_ = false;
};

void RestoreAtExit() {
  if (g_live_console != nullptr) g_live_console->GiveBack();
}

TerminalConsole::TerminalConsole() {
  // Comes first: the character set asked for next, the width test in PrepareGlyphs and curses
  // itself all depend on the locale.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder_ = KeyDecoder(utf8_);
  escape_delay_ms_ = EscapeDelayMs();

  if (!isatty(out_fd_)) throw std::runtime_error("the program needs a terminal on its output");
  g_terminal_fd = out_fd_;
  // Must come before newterm, which changes the modes.
  g_have_shell_modes = tcgetattr(out_fd_, &g_shell_modes) == 0;
  if (pipe(wake_pipe_.data()) != 0) throw std::runtime_error("cannot create a pipe");
  for (int fd : wake_pipe_) {
    // Non-blocking at both ends: a handler must not hang on a full pipe, and Pump reads until the
    // pipe is empty.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Keeps the pipe from programs started with exec.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  g_wake_fd = wake_pipe_[1];
  // Clears what a signal may have left from an earlier console.
  g_stop_signal = 0;
  g_resized = 0;
  // Before curses starts, so that it leaves SIGWINCH and SIGTERM to us.
  InstallSignalHandlers();

  // newterm answers null on failure, where initscr would end the program; so the handlers can be
  // put back and the error reported.
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    RestoreSignalHandlers();
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal (TERM=") +
                             (term != nullptr ? term : "") + ")");
  }
  set_term(screen_);
  // Ctrl-C, Ctrl-Z and Ctrl-S arrive as characters instead of acting as signals or flow control.
  raw();
  noecho();
  // Keeps Enter as 13; otherwise the terminal driver would turn it into 10.
  nonl();
  intrflush(stdscr, FALSE);
  // Switches the keypad to the mode the terminfo key strings describe; keys
  // are read and decoded here, never by curses.
  keypad(stdscr, TRUE);
  SetUpColours();
  PrepareGlyphs();
  AddTerminfoKeys();
  decoder_.AddCommonSequences();
  // Needs the terminal description that newterm has loaded, as do the key and title steps around
  // it.
  PrepareRestoreBytes();
  PrepareTitle();
  curs_set(1);
  // Set after the restore bytes are ready, because the fatal handler relies on them from here on.
  g_terminal_taken = 1;

  g_live_console = this;
  // The exit handler is registered once for the process, however many consoles are made; it looks
  // up the live one when it runs.
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(RestoreAtExit);
    at_exit_registered = true;
  }
}

void TerminalConsole::GiveBack() {
  if (screen_ == nullptr) return;
  curs_set((initial_shape_ & kCursorHidden) != 0 ? 0 : 1);
  attrset(A_NORMAL);
  keypad(stdscr, FALSE);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  // After endwin, so that the modes found at the start are the ones that remain.
  if (g_have_shell_modes) tcsetattr(out_fd_, TCSANOW, &g_shell_modes);
  if (title_set_) WriteToTerminal(title_control_.restore);
  title_set_ = false;
  g_terminal_taken = 0;
  // The handlers go before the pipe is closed. Otherwise a late signal could write to a closed
  // descriptor, or to another file that has since been given its number.
  RestoreSignalHandlers();
  g_wake_fd = -1;
  for (int& fd : wake_pipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  if (g_live_console == this) g_live_console = nullptr;
}

void TerminalConsole::InstallSignalHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the key wait must see the signal.
  action.sa_flags = 0;
  action.sa_handler = OnStopSignal;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    // Only asks for the present action, so that an ignored SIGHUP can be left untouched.
    sigaction(kStopSignals[i], nullptr, &saved_stop_[i]);
    // A program started with hang-ups ignored (nohup) keeps ignoring them;
    // the end of its input still ends it.
    if (kStopSignals[i] == SIGHUP && saved_stop_[i].sa_handler == SIG_IGN) continue;
    sigaction(kStopSignals[i], &action, nullptr);
  }
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, &saved_resize_);
  action.sa_handler = OnFatalSignal;
  // SA_NODEFER leaves the signal unblocked inside its handler, so raise acts at once; SA_RESETHAND
  // makes that second delivery take the default action instead of entering the handler again.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &action, &saved_fatal_[i]);
  handlers_installed_ = true;
}

void TerminalConsole::RestoreSignalHandlers() {
  // Handlers that were never installed have no saved actions to put back.
  if (!handlers_installed_) return;
  for (size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &saved_stop_[i], nullptr);
  sigaction(SIGWINCH, &saved_resize_, nullptr);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    sigaction(kFatalSignals[i], &saved_fatal_[i], nullptr);
  handlers_installed_ = false;
}

void TerminalConsole::SetUpColours() {
  colours_ = 0;
  if (!has_colors() || start_color() != OK) return;
  // The pairs run from 1 to 1 + 7 * 16 + 15 = 128, and pair 0 is left alone, hence 129. Text
  // colour 15 on background 1 is pair 32.
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    colours_ = 16;
    for (int back = 0; back < 8; ++back)
      for (int fore = 0; fore < 16; ++fore)
        init_pair(static_cast<short>(1 + back * 16 + fore), static_cast<short>(fore),
                  static_cast<short>(back));
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    // Pair 0 cannot be set; numbering by 7 - fore makes it light grey on
    // black, which is what it is.
    colours_ = 8;
    // Uses pairs 0 to 63: text colour 2 on background 1 is 8 + 5 = 13. Colour 7 on 0 comes out as
    // pair 0 and is skipped.
    for (int back = 0; back < 8; ++back)
      for (int fore = 0; fore < 8; ++fore)
        if (back * 8 + (7 - fore) != 0)
          init_pair(static_cast<short>(back * 8 + (7 - fore)), static_cast<short>(fore),
                    static_cast<short>(back));
  }
}

// The formulas must stay the same as those in SetUpColours, or cells take the wrong colours. With
// 8 colours the bright bit is dropped: text colour 15 on background 1 is drawn as 7 on 1, pair 8.
short TerminalConsole::PairOf(const CellLook& look) const {
  if (!look.colour) return 0;
  if (colours_ == 16) return static_cast<short>(1 + look.back * 16 + look.fore);
  return static_cast<short>(look.back * 8 + (7 - (look.fore & 7)));
}

void TerminalConsole::PrepareGlyphs() {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const auto glyph = static_cast<wchar_t>(Cp437ToUnicode(c));
    // A glyph the terminal would not show in exactly one cell is replaced,
    // so that the page keeps its columns.
    if (utf8_ && wcwidth(glyph) == 1) {
      glyphs_[code] = glyph;
    } else {
      glyphs_[code] = static_cast<wchar_t>(AsciiStandIn(c));
    }
  }
}

void TerminalConsole::AddTerminfoKeys() {
  auto ext = [](uint8_t code) { return KeyPress{true, code}; };
  struct Named {
    const char* capability;
    KeyPress key;
  };
  // Terminals differ in the byte they send for Backspace; through kbs it becomes character 8
  // whichever it is.
  const Named named[] = {
      {"kf1", ext(scan::kF1)},        {"kf2", ext(scan::kF1 + 1)}, {"kf3", ext(scan::kF1 + 2)},
      {"kf4", ext(scan::kF1 + 3)},    {"kf5", ext(scan::kF1 + 4)}, {"kf6", ext(scan::kF1 + 5)},
      {"kf7", ext(scan::kF1 + 6)},    {"kf8", ext(scan::kF1 + 7)}, {"kf9", ext(scan::kF1 + 8)},
      {"kf10", ext(scan::kF10)},      {"khome", ext(scan::kHome)}, {"kend", ext(scan::kEnd)},
      {"kcuu1", ext(scan::kUp)},      {"kcud1", ext(scan::kDown)}, {"kcub1", ext(scan::kLeft)},
      {"kcuf1", ext(scan::kRight)},   {"kpp", ext(scan::kPgUp)},   {"knp", ext(scan::kPgDn)},
      {"kich1", ext(scan::kIns)},     {"kdch1", ext(scan::kDel)},  {"kcbt", ext(scan::kShiftTab)},
      {"kEND5", ext(scan::kCtrlEnd)}, {"kbs", KeyPress{false, 8}},
  };
  for (const auto& n : named) decoder_.AddSequence(Capability(n.capability), n.key);
}

// The same steps back as in GiveBack, as ready-made bytes: keypad mode off, plain attributes,
// cursor visible, and last the return from the full-screen page. They are cut to the buffer's 512
// bytes.
void TerminalConsole::PrepareRestoreBytes() {
  const std::string bytes =
      Capability("rmkx") + Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  g_restore_length = std::min(bytes.size(), sizeof g_restore_bytes);
  std::memcpy(g_restore_bytes, bytes.data(), g_restore_length);
}

void TerminalConsole::PrepareTitle() {
  const char* term = std::getenv("TERM");
  // tigetflag answers 0 for a missing flag and -1 for a name that is no flag; the test for > 0
  // below takes both as no status line.
  const int status_line = tigetflag("hs");
  std::string to_line = Capability("tsl");
  if (!to_line.empty()) {
    // The column parameter, where the description takes one.
    const char* expanded = tiparm(to_line.c_str(), 0);
    // Copied at once, because the expanded text lies in a buffer that terminfo uses again.
    to_line = expanded != nullptr ? expanded : "";
  }
  title_control_ = ChooseTitleControl(term != nullptr ? term : "", status_line > 0, to_line,
                                      Capability("fsl"), Capability("dsl"));
}

// A write may take just part of the bytes, so it is repeated with the rest, also after a signal
// interrupts it. On other errors the remaining bytes are dropped without a report.
void TerminalConsole::WriteToTerminal(std::string_view bytes) {
  // Curses has flushed everything it drew (each refresh ends with a flush),
  // so these bytes cannot land inside one of its sequences.
  while (!bytes.empty()) {
    const ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TerminalConsole::SetTitle(std::string_view title) {
  if (!title_control_.usable || screen_ == nullptr) return;
  const std::string text = TitleText(title, utf8_);
  // The same title again writes nothing to the terminal.
  if (title_set_ && text == title_shown_) return;
  // Saved just before the first title; saving at a later one would store the program's own title
  // as the one to give back.
  if (!title_set_ && !title_control_.save.empty()) {
    WriteToTerminal(title_control_.save);
    // A fatal signal gives the title back too.
    const std::string_view restore = title_control_.restore;
    // Added whole or not at all, since a sequence cut in the middle would leave the terminal
    // waiting for its end.
    if (g_restore_length + restore.size() <= sizeof g_restore_bytes) {
      std::memcpy(g_restore_bytes + g_restore_length, restore.data(), restore.size());
      g_restore_length += restore.size();
    }
  }
  title_set_ = true;
  title_shown_ = text;
  WriteToTerminal(title_control_.begin + text + title_control_.end);
}

void TerminalConsole::Present(const TextPage4K& page, int cursor_column, int cursor_row,
                              bool urgent) {
  // Copied, because the page may be drawn later, when the caller has already changed its own.
  page_ = page;
  cursor_column_ = cursor_column;
  cursor_row_ = cursor_row;
  have_page_ = true;
  drawn_ = false;
  // A work page that comes 10 ms after the last drawing stays undrawn, and a newer one simply
  // replaces it. An urgent page is drawn regardless of the interval.
  if (!urgent && Clock::now() - last_draw_ < kMinFrameInterval) return;
  Draw();
}

// Without this the last page of a burst would stay unseen until the next drawing or key wait.
// Calling it often costs little, as it does nothing when the page is drawn or the interval has not
// passed.
void TerminalConsole::ShowPending() {
  if (drawn_ || !have_page_) return;
  if (Clock::now() - last_draw_ < kMinFrameInterval) return;
  Draw();
}

void TerminalConsole::FollowResize() {
  if (!g_resized) return;
  // Cleared before the size is read, so that a resize arriving meanwhile sets it again and is
  // followed next time.
  g_resized = 0;
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  wclear(stdscr);  // everything is drawn afresh
  drawn_ = false;
}

void TerminalConsole::DrawTooSmall() {
  werase(stdscr);
  attrset(A_NORMAL);
  // Broken between words to the terminal's width; a word wider than the
  // terminal is cut where the line ends.
  const std::string_view message = kTooSmallMessage;
  // At least 1, so that each round of the loop moves forward.
  const size_t width = static_cast<size_t>(std::max(COLS, 1));
  size_t start = 0;
  for (int row = 0; row < LINES && start < message.size(); ++row) {
    size_t end = std::min(start + width, message.size());
    // message[end] is the first character that no longer fits; a blank there means the row ends
    // with a whole word. At width 30 it is the last letter of "window", so the row is cut back to
    // the blank at 24 and reads "Please make the terminal"; the next begins with "window".
    if (end < message.size() && message[end] != ' ') {
      const size_t blank = message.rfind(' ', end);
      if (blank != std::string_view::npos && blank > start) end = blank;
    }
    const std::string line(message.substr(start, end - start));
    mvaddnstr(row, 0, line.c_str(), static_cast<int>(width));
    start = end;
    while (start < message.size() && message[start] == ' ') ++start;
  }
  wrefresh(stdscr);
}

void TerminalConsole::Draw() {
  // First, because the size test and the drawing below need the new size.
  FollowResize();
  last_draw_ = Clock::now();
  // Set for the too-small message as well, so that the key wait does not draw it again on each
  // round; a resize clears it.
  drawn_ = true;
  if (TooSmall()) {
    DrawTooSmall();
    return;
  }
  if (!have_page_) return;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // The layout that Screen writes, here counted from 0: the first cell of the second row is at
      // byte 160, its attribute at 161.
      const size_t at = static_cast<size_t>(row * kScreenColumns + column) * 2;
      const CellLook look = LookOf(page_[at + 1], display_type_, colours_);
      attr_t attributes = A_NORMAL;
      if (look.bold) attributes |= A_BOLD;
      if (look.underline) attributes |= A_UNDERLINE;
      if (look.reverse) attributes |= A_REVERSE;
      if (look.blink) attributes |= A_BLINK;
      const wchar_t text[2] = {look.blank ? L' ' : glyphs_[page_[at]], L'\0'};
      cchar_t cell;
      setcchar(&cell, text, attributes, PairOf(look), nullptr);
      mvwadd_wch(stdscr, row, column, &cell);
    }
  }
  // The cursor comes in 1-based and curses counts from 0. Clamping keeps a position off the page
  // from making wmove fail.
  const int row = std::clamp(cursor_row_, 1, kScreenRows) - 1;
  const int column = std::clamp(cursor_column_, 1, kScreenColumns) - 1;
  wmove(stdscr, row, column);
  wrefresh(stdscr);
}

// The whole shape is kept for CursorShape to answer, but the terminal is told just whether the
// cursor is hidden.
void TerminalConsole::SetCursorShape(uint16_t shape) {
  shape_ = shape;
  curs_set((shape & kCursorHidden) != 0 ? 0 : 1);
}

void TerminalConsole::SetDisplayType(int display_type) {
  display_type_ = display_type;
  // The same page can look different under the new type, so it is marked for drawing at the next
  // key wait or ShowPending.
  drawn_ = false;
}

// Loops because DropHiddenKeys may throw away the very key that ended the wait.
KeyPress TerminalConsole::ReadKey() {
  for (;;) {
    WaitUntilKey();
    DropHiddenKeys();
    if (decoder_.HasKey()) return *decoder_.Next();
  }
}

bool TerminalConsole::KeyAvailable() {
  // A timeout of 0 takes what has already arrived and does not wait.
  if (!input_ended_) Pump(0);
  DropHiddenKeys();
  // Bytes that begin a sequence are a key on its way.
  return decoder_.HasKey() || decoder_.Pending();
}

void TerminalConsole::DropHiddenKeys() {
  if (!TooSmall()) return;
  bool dropped = false;
  while (decoder_.HasKey()) {
    decoder_.Next();
    dropped = true;
  }
  // One bell for all the keys dropped together.
  if (dropped) beep();
}

// The order of the tests matters. A stop signal comes before keys already typed, and those keys
// come before the end of input, so that input from a closed terminal is still used up. A signal
// that arrives after the test is not missed: its byte in the pipe makes the next poll return at
// once.
void TerminalConsole::WaitUntilKey() {
  for (;;) {
    if (g_stop_signal) throw ProgramHalt{kExitHangup};
    if (decoder_.HasKey()) return;
    if (input_ended_) throw ProgramHalt{kExitHangup};
    if (!decoder_.Pending() && !drawn_) Draw();
    // With part of a sequence received it waits just the escape delay, 25 ms by default, for the
    // rest; otherwise without limit.
    Pump(decoder_.Pending() ? escape_delay_ms_ : -1);
  }
}

void TerminalConsole::Pump(int timeout_ms) {
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready < 0) {
    // An interrupted poll is no end of input; the caller goes round again and looks at the flags.
    if (errno != EINTR && errno != EAGAIN) input_ended_ = true;
    return;
  }
  if (ready == 0) {
    // A mere look with timeout 0 must not count as the escape delay, or KeyAvailable would break
    // up a sequence that is still arriving.
    if (timeout_ms > 0) decoder_.Timeout();
    return;
  }
  if (fds[1].revents != 0) {
    char drain[64];
    // Emptied completely, since a byte left over would make each later poll return at once.
    while (read(wake_pipe_[0], drain, sizeof drain) > 0) {
    }
    if (g_resized) Draw();
  }
  // Tested before the hang-up flags, because both can be set together and the last bytes typed
  // should still be read.
  if ((fds[0].revents & POLLIN) != 0) {
    char bytes[256];
    const ssize_t got = read(in_fd_, bytes, sizeof bytes);
    if (got > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<size_t>(got)));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // No more bytes can follow, so the decoder is told to stop waiting for the rest of a
      // sequence before the end is noted.
      decoder_.Timeout();
      input_ended_ = true;
    }
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    decoder_.Timeout();
    input_ended_ = true;
  }
}

}  // namespace

// Throws std::runtime_error when the output is no terminal or curses cannot use it.
std::unique_ptr<Console> MakeTerminalConsole() { return std::make_unique<TerminalConsole>(); }

}  // namespace kv
