// The real terminal console in tmux, through the console probe program: the
// page as drawn, keys as the program receives them, and the terminal as it is
// left on every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <regex>

#include "tmux_session.hpp"

namespace kv::e2e {
namespace {

const std::string kProbe = KV_PROBE;

std::string Row(const std::string& capture, int row) {
  std::istringstream lines(capture);
  std::string line;
  for (int i = 1; std::getline(lines, line); ++i)
    if (i == row) return line;
  return {};
}

// The probe's process id, from its page.
int ProbePid(const TmuxSession& session) {
  std::smatch match;
  const std::string capture = session.Capture();
  if (!std::regex_search(capture, match, std::regex("PID=([0-9]+)"))) return -1;
  return std::stoi(match[1]);
}

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(TmuxInstalled()); }

  // Starts the probe and waits for its page.
  std::unique_ptr<TmuxSession> Start(const TmuxSession::Options& options = {}) {
    auto session = std::make_unique<TmuxSession>(kProbe, options);
    EXPECT_TRUE(session->Started());
    EXPECT_TRUE(session->WaitFor("N=0 K=none;")) << session->Capture();
    return session;
  }

  // After the program has ended: the status line, the plain screen back
  // (not the alternate one), the cursor visible, the keypad in normal mode
  // and no attributes left on the text written after the program.
  static void ExpectCleanExit(const TmuxSession& session, const std::string& status) {
    const auto line = session.WaitForExit();
    ASSERT_TRUE(line.has_value()) << session.Capture();
    EXPECT_EQ(*line, "EXIT:" + status + " STTY:same");
    ASSERT_TRUE(session.WaitFor("AFTER-PROGRAM")) << session.Capture();
    const std::string capture = session.Capture();
    EXPECT_NE(capture.find("BEFORE-PROGRAM"), std::string::npos) << capture;
    EXPECT_EQ(capture.find("Console probe"), std::string::npos) << capture;
    EXPECT_EQ(session.Format("#{alternate_on}"), "0");
    EXPECT_EQ(session.Format("#{cursor_flag}"), "1");
    EXPECT_EQ(session.Format("#{keypad_cursor_flag}#{keypad_flag}"), "00");
    const std::string with_attributes = session.Capture(true);
    const size_t after = with_attributes.find("AFTER-PROGRAM");
    ASSERT_NE(after, std::string::npos);
    const size_t line_start = with_attributes.rfind('\n', after);
    const std::string after_line = with_attributes.substr(
        line_start == std::string::npos ? 0 : line_start + 1,
        with_attributes.find('\n', after) - (line_start == std::string::npos ? 0 : line_start + 1));
    EXPECT_EQ(after_line.find('\x1b'), std::string::npos) << after_line;
  }
};

TEST_F(ProbeTest, DrawsCodePage437InTheTopLeftCells) {
  auto session = Start();
  const std::string capture = session->Capture();
  EXPECT_EQ(Row(capture, 1), "╒════════ Console probe ═══════╕") << capture;
  EXPECT_EQ(Row(capture, 2), "│ ╞╧╧╧╧╪╧╧╧╧╡                  │") << capture;
  EXPECT_EQ(Row(capture, 3), "│ ☺↓é░█ß                       │") << capture;
  EXPECT_EQ(Row(capture, 5), "╘══════════════════════════════╛") << capture;
  EXPECT_EQ(Row(capture, 25), std::string(74, ' ') + "BOTTOM") << capture;
}

TEST_F(ProbeTest, WithoutUtf8TheFrameTakesAsciiStandIns) {
  TmuxSession::Options options;
  options.locale = "C";
  auto session = Start(options);
  const std::string capture = session->Capture();
  EXPECT_EQ(Row(capture, 1), "+======== Console probe =======+") << capture;
  EXPECT_EQ(Row(capture, 2), "| +====+====+                  |") << capture;
  EXPECT_EQ(Row(capture, 5), "+==============================+") << capture;
}

// PC colours become terminal colours: PC red (4) is ANSI 1, PC brown (6) on
// blue (1) is ANSI 3 on 4, bright white on red is 97 on 41.
TEST_F(ProbeTest, PcColoursAndMonochromeAttributes) {
  auto session = Start();
  std::string row = Row(session->Capture(true), 7);
  EXPECT_NE(row.find("\x1b[31mRED"), std::string::npos) << row;
  EXPECT_NE(row.find("\x1b[33m\x1b[44mBROWNONBLUE"), std::string::npos) << row;
  EXPECT_NE(row.find("\x1b[97m\x1b[41mWHITEONRED"), std::string::npos) << row;
  EXPECT_NE(row.find("\x1b[5m\x1b[32mBLINK"), std::string::npos) << row;

  // Display type 7: no colour; 1 underlines, 0x70 is reverse, 0x0F bold.
  session->SendKeys({"m"});
  ASSERT_TRUE(session->WaitFor("N=1 K=C109;"));
  row = Row(session->Capture(true), 7);
  // Light grey on black is all the colour there is.
  EXPECT_FALSE(std::regex_search(row, std::regex("\x1b\\[(3[0-6]|4[1-7]|9[0-7]|10[0-7])m"))) << row;
  EXPECT_NE(row.find("\x1b[4mUNDER"), std::string::npos) << row;
  EXPECT_NE(row.find("\x1b[7mREVERSE"), std::string::npos) << row;
  EXPECT_NE(row.find("\x1b[1mBRIGHT"), std::string::npos) << row;
}

struct KeyCase {
  std::vector<std::string> tmux_keys;  // one press
  std::string literal;                 // or text typed
  std::string expected;                // X<scan code> or C<character>
};

// The last two are Alt+2 and Alt+0 as xterm sends them by default: the digit
// with its high bit set, as a character in UTF-8.
const KeyCase kKeyCases[] = {
    {{"F1"}, "", "X59"},   {{"F2"}, "", "X60"},     {{"F3"}, "", "X61"},    {{"F4"}, "", "X62"},
    {{"F5"}, "", "X63"},   {{"F6"}, "", "X64"},     {{"F7"}, "", "X65"},    {{"F8"}, "", "X66"},
    {{"F9"}, "", "X67"},   {{"F10"}, "", "X68"},    {{"M-1"}, "", "X59"},   {{"M-2"}, "", "X60"},
    {{"M-5"}, "", "X63"},  {{"M-9"}, "", "X67"},    {{"M-0"}, "", "X68"},   {{"Up"}, "", "X72"},
    {{"Down"}, "", "X80"}, {{"Left"}, "", "X75"},   {{"Right"}, "", "X77"}, {{"Home"}, "", "X71"},
    {{"End"}, "", "X79"},  {{"PPage"}, "", "X73"},  {{"NPage"}, "", "X81"}, {{"IC"}, "", "X82"},
    {{"DC"}, "", "X83"},   {{"C-End"}, "", "X117"}, {{"BTab"}, "", "X15"},  {{"BSpace"}, "", "C8"},
    {{"C-h"}, "", "C8"},   {{"Enter"}, "", "C13"},  {{"Tab"}, "", "C9"},    {{"Escape"}, "", "C27"},
    {{"C-z"}, "", "C26"},  {{"C-c"}, "", "C3"},     {{"C-s"}, "", "C19"},   {{"C-q"}, "", "C17"},
    {{"C-y"}, "", "C25"},  {{"C-\\"}, "", "C28"},   {{}, "a", "C97"},       {{}, "Z", "C90"},
    {{}, "é", "C130"},     {{}, "½", "C171"},       {{}, "²", "X60"},       {{}, "°", "X68"},
};

class ProbeKeyTest : public ProbeTest, public ::testing::WithParamInterface<const char*> {};

// Every key under each terminal description the program may see inside
// tmux, and under descriptions of other terminals (a slightly wrong TERM):
// xterm describes Home and End, and the Linux console the function keys,
// differently from what tmux sends, so there the common sequences step in.
TEST_P(ProbeKeyTest, KeysArriveWithPcCodes) {
  TmuxSession::Options options;
  options.term = GetParam();
  auto session = Start(options);
  int count = 0;
  for (const auto& key : kKeyCases) {
    if (key.literal.empty()) {
      session->SendKeys(key.tmux_keys);
    } else {
      session->SendText(key.literal);
    }
    ++count;
    const std::string expected = "N=" + std::to_string(count) + " K=" + key.expected + ";";
    ASSERT_TRUE(session->WaitFor(expected, 5s))
        << "after " << (key.literal.empty() ? key.tmux_keys[0] : key.literal) << " expected "
        << expected << "\n"
        << session->Capture();
  }
  session->SendKeys({"q"});
  if (options.term == "linux") {
    // The Linux console has no alternate screen: the page stays behind.
    EXPECT_EQ(session->WaitForExit().value_or("none"), "EXIT:0 STTY:same");
  } else {
    ExpectCleanExit(*session, "0");
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeKeyTest,
                         ::testing::Values("tmux-256color", "screen-256color", "xterm-256color",
                                           "xterm", "linux"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Esc followed at once by a digit is Alt+digit, as terminals send it; Esc
// followed by a letter is Esc and the letter.
TEST_F(ProbeTest, EscapeBeforeADigitIsAltDigit) {
  auto session = Start();
  session->SendKeys({"Escape", "3"});
  ASSERT_TRUE(session->WaitFor("N=1 K=X61;")) << session->Capture();
  session->SendKeys({"Escape", "a"});
  ASSERT_TRUE(session->WaitFor("N=3 K=C97;")) << session->Capture();
  EXPECT_NE(session->Capture().find("LAST: X61 C27 C97"), std::string::npos) << session->Capture();
}

// xterm sends Alt+digit as the digit's byte with its high bit set where it
// does not send UTF-8: a lone byte 0xB1..0xB9 or 0xB0, in either locale.
TEST_F(ProbeTest, AHighBitDigitByteIsAltDigit) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    TmuxSession::Options options;
    options.locale = locale;
    auto session = Start(options);
    session->SendKeys({"-H", "b5"});
    ASSERT_TRUE(session->WaitFor("N=1 K=X63;")) << session->Capture();
    session->SendKeys({"-H", "b0"});
    ASSERT_TRUE(session->WaitFor("N=2 K=X68;")) << session->Capture();
  }
}

TEST_F(ProbeTest, QuitLeavesTheTerminalAsItWas) {
  auto session = Start();
  session->SendKeys({"h"});  // the cursor hidden at the end must come back
  ASSERT_TRUE(session->WaitFor("N=1 K=C104;"));
  EXPECT_EQ(session->Format("#{cursor_flag}"), "0");
  session->SendKeys({"q"});
  ExpectCleanExit(*session, "0");
}

TEST_F(ProbeTest, FatalStopReportIsPrintedAfterTheTerminalIsBack) {
  auto session = Start();
  session->SendKeys({"!"});
  ExpectCleanExit(*session, "1");
  EXPECT_EQ(session->Stderr(), "Probe stopped on request\n");
}

struct SignalCase {
  int signal_number;
  const char* status;
};

class ProbeSignalTest : public ProbeTest, public ::testing::WithParamInterface<SignalCase> {};

// Hang-up and termination end the key wait with status 2; a crash gives the
// terminal back before the process dies of the signal.
TEST_P(ProbeSignalTest, SignalsGiveTheTerminalBack) {
  auto session = Start();
  const int pid = ProbePid(*session);
  ASSERT_GT(pid, 0) << session->Capture();
  ASSERT_EQ(kill(pid, GetParam().signal_number), 0);
  ExpectCleanExit(*session, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProbeSignalTest,
                         ::testing::Values(SignalCase{SIGHUP, "2"}, SignalCase{SIGTERM, "2"},
                                           SignalCase{SIGSEGV, "139"}, SignalCase{SIGABRT, "134"}),
                         [](const auto& info) { return std::to_string(info.param.signal_number); });

TEST_F(ProbeTest, EndOfInputEndsWithTheHangUpStatus) {
  TmuxSession::Options options;
  options.stdin_from = "/dev/null";
  TmuxSession session(kProbe, options);
  ASSERT_TRUE(session.Started());
  ExpectCleanExit(session, "2");
}

TEST_F(ProbeTest, SmallWindowAsksForALargerOneAndResizeRedraws) {
  auto session = Start();
  session->Tmux({"resize-window", "-t", "e2e", "-x", "60", "-y", "20"});
  ASSERT_TRUE(session->WaitFor("Please make the terminal window at least 80 columns wide"))
      << session->Capture();
  EXPECT_EQ(session->Capture().find("Console probe"), std::string::npos);
  // A key typed while the page is hidden is dropped, with a bell: it would
  // answer a question the user cannot see. The first key read afterwards is
  // the next. The bell says that the key was read while the window was still
  // small; only then is it made large again.
  ASSERT_EQ(session->Format("#{window_bell_flag}"), "0");
  session->SendKeys({"F3"});
  ASSERT_TRUE(WaitUntil([&] { return session->Format("#{window_bell_flag}") == "1"; }))
      << "no bell for the dropped key\n"
      << session->Capture();
  session->Tmux({"resize-window", "-t", "e2e", "-x", "100", "-y", "30"});
  ASSERT_TRUE(session->WaitFor("Console probe")) << session->Capture();
  EXPECT_NE(session->Capture().find("N=0 K=none;"), std::string::npos) << session->Capture();
  session->SendKeys({"F4"});
  ASSERT_TRUE(session->WaitFor("N=1 K=X62;")) << session->Capture();
  const std::string capture = session->Capture();
  EXPECT_EQ(Row(capture, 1), "╒════════ Console probe ═══════╕") << capture;
  EXPECT_EQ(Row(capture, 25), std::string(74, ' ') + "BOTTOM") << capture;
}

// The request for a larger window breaks between words at any width.
TEST_F(ProbeTest, TheRequestForALargerWindowBreaksBetweenWords) {
  auto session = Start();
  session->Tmux({"resize-window", "-t", "e2e", "-x", "70", "-y", "20"});
  ASSERT_TRUE(session->WaitFor("Please make the terminal window")) << session->Capture();
  std::string capture = session->Capture();
  EXPECT_EQ(Row(capture, 1), "Please make the terminal window at least 80 columns wide and 25 rows")
      << capture;
  EXPECT_EQ(Row(capture, 2), "high.") << capture;
  session->Tmux({"resize-window", "-t", "e2e", "-x", "30", "-y", "10"});
  ASSERT_TRUE(session->WaitFor("rows high.")) << session->Capture();
  capture = session->Capture();
  EXPECT_EQ(Row(capture, 1), "Please make the terminal") << capture;
  EXPECT_EQ(Row(capture, 2), "window at least 80 columns") << capture;
  EXPECT_EQ(Row(capture, 3), "wide and 25 rows high.") << capture;
}

// An idle program waits in the kernel: it sleeps, and nothing wakes it while
// no key comes. The test waits until it sees one quiet half second, in which
// neither the processor time nor the count of context switches grows; a
// program that spins or wakes itself to poll never has one.
TEST_F(ProbeTest, WaitingForAKeyUsesNoProcessor) {
  auto session = Start();
  const int pid = ProbePid(*session);
  ASSERT_GT(pid, 0);
  struct Sample {
    char state = '?';
    long ticks = -1;     // utime + stime
    long switches = -1;  // voluntary and involuntary context switches
  };
  auto sample = [pid] {
    Sample out;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t paren = text.rfind(')');
    if (paren == std::string::npos) return out;
    std::istringstream fields(text.substr(paren + 2));
    std::vector<std::string> f;
    for (std::string word; fields >> word;) f.push_back(word);
    if (f.size() < 13) return out;
    out.state = f[0][0];
    out.ticks = std::stol(f[11]) + std::stol(f[12]);
    std::ifstream status(proc + "/status");
    long switches = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:") ||
          line.starts_with("nonvoluntary_ctxt_switches:"))
        switches += std::stol(line.substr(line.find(':') + 1));
    }
    out.switches = switches;
    return out;
  };
  ASSERT_GE(sample().ticks, 0);
  Sample last;
  const bool quiet = WaitUntil([&] {
    const Sample before = sample();
    std::this_thread::sleep_for(500ms);
    last = sample();
    return last.state == 'S' && last.ticks == before.ticks && last.switches == before.switches;
  });
  EXPECT_TRUE(quiet) << "state " << last.state << ", " << last.ticks << " processor ticks, "
                     << last.switches << " context switches at the last look";
}

// A page that the frame rate held back reaches the terminal while the work
// goes on, once its frame is due, not only at the next key wait.
TEST_F(ProbeTest, APageHeldBackForTheFrameRateIsShownDuringTheWork) {
  auto session = Start();
  session->SendKeys({"l"});
  ASSERT_TRUE(session->WaitFor("PENDING STEP", 2500ms)) << session->Capture();
  EXPECT_EQ(session->Capture().find("LONG DONE"), std::string::npos) << session->Capture();
  ASSERT_TRUE(session->WaitFor("LONG DONE")) << session->Capture();
  session->SendKeys({"q"});
  ExpectCleanExit(*session, "0");
}

TEST_F(ProbeTest, LongWorkEndsWithItsLastPageShown) {
  auto session = Start();
  session->SendKeys({"w"});
  ASSERT_TRUE(session->WaitFor("WORK DONE", 30s)) << session->Capture();
  session->SendKeys({"q"});
  ExpectCleanExit(*session, "0");
}

}  // namespace
}  // namespace kv::e2e
