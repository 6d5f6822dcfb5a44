// The real programs, kvw and kvg, in a real terminal (tmux, 80 x 25, UTF-8):
// start-up with the introduction, the menus by function key and by Alt+digit,
// a help page, Utility, System with its defaults file, a bad defaults file on
// the plain screen, a terminal too small, and Quit leaving the terminal clean.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tmux_session.hpp"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

struct Edition {
  const char* program;
  const char* full_name;
  const char* version;
  int param_count;
};

constexpr Edition kEditions[] = {
    {"kvw", "Arbolex", "191", 31},
    {"kvg", "Florilex", "192", 37},
};

const std::string kMenuBar = "F1-Help  F2-File  F3-Record  F4-Search  F5-Utility";

std::string Row(const std::string& capture, int row) {
  std::istringstream lines(capture);
  std::string line;
  for (int i = 1; std::getline(lines, line); ++i)
    if (i == row) return line;
  return {};
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The standard defaults file of an edition, with some lines replaced (each
// edit is a whole line; its label picks the line).
std::string DefaultsText(const Edition& ed, const std::vector<std::string>& edits) {
  std::vector<std::string> lines = {
      "Display Type:3",       "Snow Control:Off",     "Direct Video:On",      "Data Drive:0",
      "Data Path:",           "Italic On Code 1:27",  "Italic On Code 2:52",  "Italic On Code 3:0",
      "Italic Off Code 1:27", "Italic Off Code 2:53", "Italic Off Code 3:0",  "Bold On Code 1:27",
      "Bold On Code 2:69",    "Bold On Code 3:0",     "Bold Off Code 1:27",   "Bold Off Code 2:70",
      "Bold Off Code 3:0",    "Desktop Color:1",      "Main Bkg Color:7",     "Main Frg Color:0",
      "Alert Bkg Color:4",    "Alert Frg Color:15",   "Choice Bkg Color:2",   "Choice Frg Color:15",
      "Menu Bar Bkg Color:7", "Menu Bar Act Color:0", "Menu Bar Dim Color:8", "Menu Bkg Color:7",
      "Menu Act Color:0",     "Menu Dim Color:8",     "Dial Pointer Code:25",
  };
  if (ed.param_count == 37)
    lines.insert(lines.end() - 1,
                 {"Select Frg Color:0", "Select Bkg Color:7", "Form Label Fg Color:1",
                  "Form Label Bg Color:7", "Form Field Fg Color:0", "Form Field Bg Color:7"});
  for (const std::string& edit : edits) {
    const std::string label = edit.substr(0, edit.find(':') + 1);
    for (std::string& line : lines)
      if (line.rfind(label, 0) == 0) line = edit;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class ProgramTest : public ::testing::TestWithParam<Edition> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(TmuxInstalled());
    std::string pattern = (fs::temp_directory_path() / "kv-e2e-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    files_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!files_.empty()) fs::remove_all(files_, ignored);
  }

  std::string Program() const { return std::string(KV_BIN_DIR) + "/" + GetParam().program; }
  std::string DefaultsName() const {
    std::string name = GetParam().program;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name + GetParam().version + ".DEF";
  }

  // The program in a fresh working directory; with a defaults text, that
  // file is put there before the program starts.
  std::unique_ptr<TmuxSession> Launch(const std::string& defaults = {},
                                      const std::string& before = {}) {
    std::string command = "'" + Program() + "'";
    std::string setup = before;
    if (!defaults.empty()) {
      const fs::path source = files_ / DefaultsName();
      std::ofstream(source, std::ios::binary) << defaults;
      setup += "cp '" + source.string() + "' " + DefaultsName() + "; ";
    }
    if (!setup.empty()) command = "sh -c \"" + setup + "exec " + command + "\"";
    auto session = std::make_unique<TmuxSession>(command);
    EXPECT_TRUE(session->Started());
    return session;
  }

  // Waits for the introduction under the menu bar.
  void ExpectIntroduction(const TmuxSession& session) {
    const Edition& ed = GetParam();
    ASSERT_TRUE(session.WaitFor(std::string("Version number: ") + ed.version)) << session.Capture();
    const std::string capture = session.Capture();
    EXPECT_EQ(Row(capture, 1), kMenuBar) << capture;
    EXPECT_EQ(Row(capture, 2).rfind("  ╒═══", 0), 0u) << capture;
    EXPECT_NE(Row(capture, 2).find("Introduction"), std::string::npos) << capture;
    EXPECT_NE(Row(capture, 4).find(std::string(ed.full_name) + " Plant Information System"),
              std::string::npos)
        << capture;
    EXPECT_EQ(Row(capture, 24).rfind("  ╘═══", 0), 0u) << capture;
    EXPECT_NE(Row(capture, 24).find("╛"), std::string::npos) << capture;
  }

  // File, Quit, and the terminal as it was before the program.
  static void QuitAndExpectCleanExit(const TmuxSession& session) {
    session.SendKeys({"F2"});
    ASSERT_TRUE(session.WaitFor("F7-Quit")) << session.Capture();
    session.SendKeys({"F7"});
    const auto line = session.WaitForExit();
    ASSERT_TRUE(line.has_value()) << session.Capture();
    EXPECT_EQ(*line, "EXIT:0 STTY:same");
    ASSERT_TRUE(session.WaitFor("AFTER-PROGRAM")) << session.Capture();
    const std::string capture = session.Capture();
    EXPECT_NE(capture.find("BEFORE-PROGRAM"), std::string::npos) << capture;
    EXPECT_EQ(capture.find("F1-Help"), std::string::npos) << capture;
    EXPECT_EQ(session.Format("#{alternate_on}"), "0");
    EXPECT_EQ(session.Format("#{cursor_flag}"), "1");
    EXPECT_EQ(session.Format("#{keypad_cursor_flag}#{keypad_flag}"), "00");
    EXPECT_EQ(session.Stderr(), "");
  }

  fs::path files_;
};

TEST_P(ProgramTest, StartsMenusHelpAndQuitsCleanly) {
  auto session = Launch();
  ExpectIntroduction(*session);

  // F2 at the introduction opens File at once; F1 closes it again.
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("F7-Quit")) << session->Capture();
  std::string capture = session->Capture();
  EXPECT_EQ(Row(capture, 2), "         ╒══════════════╕") << capture;
  EXPECT_EQ(Row(capture, 3), "         │F1-Close Menu │") << capture;
  EXPECT_EQ(Row(capture, 10), "         ╘══════════════╛") << capture;
  EXPECT_EQ(capture.find("Introduction"), std::string::npos) << capture;
  session->SendKeys({"Escape", "F1"});
  ASSERT_TRUE(session->WaitGone("F7-Quit")) << session->Capture();

  // Alt+digit stands for the function keys.
  session->SendKeys({"M-2"});
  ASSERT_TRUE(session->WaitFor("F7-Quit")) << session->Capture();
  session->SendKeys({"M-1"});
  ASSERT_TRUE(session->WaitGone("F7-Quit")) << session->Capture();

  // Help, Utility: a page of one topic in its framed window; any key closes it.
  session->SendKeys({"F1"});
  ASSERT_TRUE(session->WaitFor("F9-Disclaimer")) << session->Capture();
  session->SendKeys({"F5"});
  ASSERT_TRUE(session->WaitFor("Utility Help")) << session->Capture();
  capture = session->Capture();
  EXPECT_NE(Row(capture, 4).find("SYSTEM - Shows system parameters"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("F9-Disclaimer"), std::string::npos) << "the pull-down closed first";
  session->SendKeys({"x"});
  ASSERT_TRUE(session->WaitGone("Utility Help")) << session->Capture();

  QuitAndExpectCleanExit(*session);
}

TEST_P(ProgramTest, SystemWritesTheDefaultsFileOnlyWhenThereIsNone) {
  const Edition& ed = GetParam();
  auto session = Launch();
  ExpectIntroduction(*session);
  session->SendKeys({"Enter", "F5", "F2"});
  ASSERT_TRUE(session->WaitFor("Press any key to continue")) << session->Capture();
  const std::string capture = session->Capture();
  EXPECT_NE(Row(capture, 2).find("System Parameters"), std::string::npos) << capture;
  EXPECT_NE(Row(capture, 3).find("Display Type:   3"), std::string::npos) << capture;
  const fs::path file = session->Dir() / DefaultsName();
  const std::string written = ReadAll(file);
  EXPECT_EQ(written, DefaultsText(ed, {}));

  // The key that leaves the screen opens its menu; an edited file stays.
  std::ofstream(file, std::ios::binary | std::ios::app) << "my own line\r\n";
  session->SendKeys({"F5"});
  ASSERT_TRUE(session->WaitFor("F6-Rebuild")) << session->Capture();
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("Press any key to continue")) << session->Capture();
  EXPECT_EQ(ReadAll(file), written + "my own line\r\n");
  session->SendKeys({"Enter"});
  ASSERT_TRUE(session->WaitGone("System Parameters")) << session->Capture();
  QuitAndExpectCleanExit(*session);
}

TEST_P(ProgramTest, ColoursFromTheDefaultsFileTakeEffect) {
  auto session = Launch(DefaultsText(GetParam(), {"Menu Bar Bkg Color:2", "Desktop Color:4"}));
  ExpectIntroduction(*session);
  const std::string page = session->Capture(true);
  const std::string bar = Row(page, 1);
  EXPECT_NE(bar.find("\x1b[42m"), std::string::npos) << "green behind the bar: " << bar;
  // The two desktop cells left of the Introduction window.
  const std::string row2 = Row(page, 2);
  const size_t red = row2.find("\x1b[41m");
  EXPECT_LT(red, row2.find("╒")) << "a red desktop: " << row2;
  QuitAndExpectCleanExit(*session);
}

TEST_P(ProgramTest, MonochromeDisplayTypeShowsNoColour) {
  auto session = Launch(DefaultsText(GetParam(), {"Display Type:7"}));
  ExpectIntroduction(*session);
  const std::string page = session->Capture(true);
  EXPECT_FALSE(std::regex_search(page, std::regex("\x1b\\[(3[0-6]|4[1-7]|9[0-7]|10[0-7])m")))
      << page;
  QuitAndExpectCleanExit(*session);
}

TEST_P(ProgramTest, ABadDefaultsFileIsReportedBeforeTheIntroduction) {
  std::string text = DefaultsText(GetParam(), {"Italic On Code 2:x"});
  auto session = Launch(text);
  ASSERT_TRUE(session->WaitFor("Error in reading default file.  Using standard defaults"))
      << session->Capture();
  EXPECT_EQ(session->Capture().find("Introduction"), std::string::npos) << session->Capture();
  // What is typed before Enter is dropped; Enter leads on to the introduction.
  session->SendText("abc");
  session->SendKeys({"F2", "Enter"});
  ExpectIntroduction(*session);
  EXPECT_EQ(ReadAll(session->Dir() / DefaultsName()), text);
  QuitAndExpectCleanExit(*session);
}

TEST_P(ProgramTest, ATooSmallTerminalAsksForALargerOne) {
  // The program starts only once the pane has shrunk.
  auto session = Launch({}, "while set -- \\$(stty size); [ \\$2 -ge 80 ]; do sleep 0.05; done; ");
  session->Tmux({"resize-window", "-t", "e2e", "-x", "70", "-y", "20"});
  ASSERT_TRUE(session->WaitFor("Please make the terminal window at least 80 columns wide"))
      << session->Capture();
  EXPECT_EQ(session->Capture().find("F1-Help"), std::string::npos) << session->Capture();
  session->Tmux({"resize-window", "-t", "e2e", "-x", "80", "-y", "25"});
  ExpectIntroduction(*session);
  // Shrinking again hides the page until there is room.
  session->Tmux({"resize-window", "-t", "e2e", "-x", "80", "-y", "24"});
  ASSERT_TRUE(session->WaitFor("Please make the terminal window")) << session->Capture();
  session->Tmux({"resize-window", "-t", "e2e", "-x", "90", "-y", "30"});
  ExpectIntroduction(*session);
  QuitAndExpectCleanExit(*session);
}

// A termination signal or the end of the terminal's input while the program
// waits for a key ends it with status 2, the terminal given back.
TEST_P(ProgramTest, TerminationAndEndOfInputGiveTheTerminalBack) {
  auto session = Launch();
  ExpectIntroduction(*session);
  session->SendKeys({"F1"});
  ASSERT_TRUE(session->WaitFor("F9-Disclaimer")) << session->Capture();
  // The pane runs the session's script, whose one child is the program.
  const std::string shell = session->Format("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int pid = 0;
  ASSERT_TRUE(children >> pid) << "no program under the pane's shell " << shell;
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  const auto line = session->WaitForExit();
  ASSERT_TRUE(line.has_value()) << session->Capture();
  EXPECT_EQ(*line, "EXIT:2 STTY:same");
  ASSERT_TRUE(session->WaitFor("AFTER-PROGRAM")) << session->Capture();
  EXPECT_EQ(session->Capture().find("F1-Help"), std::string::npos) << session->Capture();
  EXPECT_EQ(session->Format("#{alternate_on}#{cursor_flag}"), "01");

  TmuxSession::Options no_input;
  no_input.stdin_from = "/dev/null";
  TmuxSession ended("'" + Program() + "'", no_input);
  ASSERT_TRUE(ended.Started());
  const auto ended_line = ended.WaitForExit();
  ASSERT_TRUE(ended_line.has_value()) << ended.Capture();
  EXPECT_EQ(*ended_line, "EXIT:2 STTY:same");
  EXPECT_EQ(ended.Format("#{alternate_on}#{cursor_flag}"), "01");
}

INSTANTIATE_TEST_SUITE_P(Editions, ProgramTest, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace kv::e2e
