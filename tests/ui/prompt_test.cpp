/*
 * Feeds scripted keys to AskKey and checks the choice it returns, the bells for refused keys and
 * the cells it draws and erases. The fixture points Services() at its own console_ and resets the
 * shared screen, window stack and parameters around each test. Tests load a new script by
 * assigning to console_, which keeps the installed pointer valid.
 */
#include "ui/prompt.hpp"

#include <gtest/gtest.h>

#include "edition.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().console = &console_;
    TheScreen().Reset();
    InitWindows();
    ResetParams();
    // The select and main pairs differ so that the attribute checks can tell them apart: 1 * 16 +
    // 14 is 30, 7 * 16 + 0 is 112.
    Params().SelectFrgColor = 14;
    Params().SelectBkgColor = 1;
    Params().MainFrgColor = 0;
    Params().MainBkgColor = 7;
  }
  void TearDown() override {
    InitWindows();
    ResetParams();
    // console_ dies with the fixture, so the shared pointer must not outlast it.
    Services().console = nullptr;
  }
  static PromptSpec Prompt(std::string_view text, std::string_view keys) {
    PromptSpec prompt;
    prompt.Text = text;
    prompt.Keys = keys;
    return prompt;
  }
  ScriptConsole console_;
};

struct AnswerCase {
  std::string_view keys;
  std::string_view script;
  // Counted from 1: in "NLPQ" the key p gives 3.
  int choice;
  int beeps;
};

TEST_F(PromptTest, AnswersWithThePositionOfTheKeyAndBeepsAtOthers) {
  // In the third row x, F2, Enter, Esc, the space and Up are each refused with a bell, making 6,
  // before n answers 2.
  const AnswerCase cases[] = {
      {"YN", "y", 1, 0},
      {"YN", "N", 2, 0},
      {"YN", "x{F2}{Enter}{Esc} {Up}n", 2, 6},
      {"YN", "{X#21}{X#49}Y", 1, 2},  // extended keys: the scan codes of the Y and N keys
      {"NLPQ", "p", 3, 0},
      {"CRDPQ", "q", 5, 0},
      {"SQ", "{#0}s", 1, 1},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " with " << c.script);
    console_ = ScriptConsole(c.script);
    // Zero is no key's position, so a choice left unset fails the check.
    uint8_t choice = 0;
    AskKey(Prompt("Question", c.keys), choice, 3, 2);
    EXPECT_EQ(choice, c.choice);
    EXPECT_EQ(console_.Bells(), c.beeps);
    EXPECT_TRUE(console_.ScriptDone());
  }
}

TEST_F(PromptTest, ExtendedKeyWithALetterCodeIsRefused) {
  // F2's scan code is 60 ('<'); the extended key whose code is 'Y' (89) must
  // not answer Y.
  console_ = ScriptConsole("{X#89}y");
  uint8_t choice = 0;
  AskKey(Prompt("Continue searching (Y/N)", "YN"), choice, 1, 1);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(console_.Bells(), 1);
}

TEST_F(PromptTest, QuestionShownAtThePositionThenErased) {
  WindowBox box;
  box.X1 = 2;
  box.Y1 = 2;
  box.X2 = 79;
  box.Y2 = 24;
  box.Fore = 0;
  box.Back = 7;
  OpenWindow(box);
  Screen& screen = TheScreen();
  screen.GotoXY(1, 5);
  screen.Write("kept");
  const PromptSpec prompt = Prompt("Continue searching (Y/N)", "YN");
  uint8_t choice = 0;
  // With no keys to read, AskKey draws the question and then throws, which leaves the prompt on
  // the screen to be examined.
  console_ = ScriptConsole();
  EXPECT_THROW(AskKey(prompt, choice, 10, 21), ScriptExhausted);
  // Window interior starts at column 3, row 3: (10, 21) is column 12, row 23.
  EXPECT_EQ(screen.RowBytes(23, 12, 36), "Continue searching (Y/N)?") << screen.Dump();
  // The question and its mark fill 25 columns, 12 to 36; the remaining 42 up to the window's last
  // inner column, 78, must be blank.
  EXPECT_EQ(screen.RowBytes(23, 37, 78), std::string(42, ' '));
  const uint8_t text_attr = screen.AttrAt(12, 23);
  const uint8_t rest_attr = screen.AttrAt(40, 23);
  if constexpr (edition::kHasExtraColors) {
    EXPECT_EQ(text_attr, 1 * 16 + 14) << "select colours";
    EXPECT_EQ(rest_attr, 7 * 16 + 0) << "main colours";
  } else {
    EXPECT_EQ(text_attr, 7 * 16 + 0) << "the window's colours";
    EXPECT_EQ(rest_attr, 7 * 16 + 0);
  }

  console_ = ScriptConsole("n");
  AskKey(prompt, choice, 10, 21);
  EXPECT_EQ(choice, 2);
  // The erase covers the full inner width, columns 3 to 78, but no other row: "kept", written at
  // window row 5, is still on screen row 7.
  EXPECT_EQ(screen.RowBytes(23, 3, 78), std::string(76, ' ')) << screen.Dump();
  EXPECT_EQ(screen.RowBytes(7, 3, 6), "kept");
  EXPECT_EQ(screen.WhereX(), 10);
  EXPECT_EQ(screen.WhereY(), 21);
  CloseWindow();
}

}  // namespace
}  // namespace kv
