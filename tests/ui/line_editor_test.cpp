/*
 * Feeds scripted keys to the single-line field editor and compares the text, the cells on the
 * screen, the cursor, the number of beeps and the code of the key that ended the edit. The
 * fixture's Edit does the common work: it prepares the screen, runs one edit through a
 * FieldWatcher and checks that no cell beside the field was touched. Single tests and a table of
 * cases build on it and read the watcher's snapshots. A script has to end with a key from the
 * terminator set, because only such a key ends the edit.
 */
#include "ui/line_editor.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"

namespace kv {
namespace {

// A scripted console that notes, at every key read, what the field's row
// showed and where the cursor stood.
class FieldWatcher final : public Console {
 public:
  struct Snapshot {
    std::string row;  // the field's cells
    int cursor_column;
  };

  FieldWatcher(std::string_view script, int row, int first_column, int last_column)
      : keys_(script), row_(row), first_(first_column), last_(last_column) {}

  void Present(const TextPage4K& page, int column, int row, bool urgent) override {
    keys_.Present(page, column, row, urgent);
    // The cursor is known only from what is presented, so a snapshot holds the column last
    // presented before that key read, or 0 if nothing was presented yet.
    cursor_column_ = column;
  }
  KeyPress ReadKey() override {
    // Recorded before the key is handed over: entry i shows the field as the keys before key i
    // left it.
    seen.push_back({TheScreen().RowBytes(row_, first_, last_), cursor_column_});
    return keys_.ReadKey();
  }
  bool KeyAvailable() override { return keys_.KeyAvailable(); }
  void WaitForKey() override { keys_.WaitForKey(); }
  void Beep() override { keys_.Beep(); }
  uint16_t CursorShape() override { return keys_.CursorShape(); }
  void SetCursorShape(uint16_t shape) override { keys_.SetCursorShape(shape); }
  void SetDisplayType(int type) override { keys_.SetDisplayType(type); }

  int Bells() const { return keys_.Bells(); }
  bool ScriptDone() const { return keys_.ScriptDone(); }

  std::vector<Snapshot> seen;

 private:
  ScriptConsole keys_;
  // Screen coordinates, both columns included.
  int row_, first_, last_;
  int cursor_column_ = 0;
};

// The field sits in a window whose interior starts at screen column 11, row
// 6; field column 3, row 2 is screen column 13, row 7.
constexpr Region kInterior{11, 6, 60, 12};
constexpr int kFieldX = 3, kFieldY = 2;
// Follows from the origin of the interior: 11 + 3 - 1 = 13 and 6 + 2 - 1 = 7.
constexpr int kScreenX = 13, kScreenY = 7;

class LineEditorTest : public ::testing::Test {
 protected:
  // The console belongs to the fixture or to a test body, so the service pointer must not outlast
  // the test.
  void TearDown() override { Services().console = nullptr; }

  // Edits initial in a field of max_len cells with the keys of script; the
  // row around the field is filled with '#' so that stray writes show.
  std::string Edit(std::string initial, int max_len, std::string_view script,
                   const TerminatorSet& terminators = FieldTerminators) {
    // The watched columns cover exactly max_len cells: 13 to 20 for a field of 8.
    watcher_ = std::make_unique<FieldWatcher>(script, kScreenY, kScreenX, kScreenX + max_len - 1);
    Services().console = watcher_.get();
    TheScreen().Reset();
    TheScreen().SetRegion(kInterior);
    // The field's own cells are filled too, so a snapshot without '#' proves that the editor wrote
    // the full width.
    for (int col = kInterior.X1; col <= kInterior.X2; ++col)
      TheScreen().PutCell(col, kScreenY, '#', 0x07);
    // Takes the position relative to the region set above, changes the text in place and puts the
    // ending key's code in last_key_.
    EditFieldText(initial, max_len, kFieldX, kFieldY, terminators, last_key_);
    EXPECT_TRUE(watcher_->ScriptDone()) << "keys left after the edit ended";
    // The cells directly left and right of the field must still hold the filler.
    EXPECT_EQ(TheScreen().CharAt(kScreenX - 1, kScreenY), '#') << TheScreen().Dump();
    EXPECT_EQ(TheScreen().CharAt(kScreenX + max_len, kScreenY), '#') << TheScreen().Dump();
    return initial;
  }

  std::string FieldOnScreen(int max_len) const {
    return TheScreen().RowBytes(kScreenY, kScreenX, kScreenX + max_len - 1);
  }

  std::unique_ptr<FieldWatcher> watcher_;
  char last_key_ = 0;
};

// An edit starts with the cursor on the first character, so X goes in front of ABC. The script
// makes five key reads: X, End, Y, Z and Enter.
TEST_F(LineEditorTest, InsertsAtTheStartThenAppendsAfterEnd) {
  EXPECT_EQ(Edit("ABC", 8, "X{End}YZ{Enter}"), "XABCYZ");
  const auto& seen = watcher_->seen;
  // Fatal on a mismatch, because the lines below index up to entry 4.
  ASSERT_EQ(seen.size(), 5u);
  // On entry: the value, underscores to the full width, cursor on the A.
  EXPECT_EQ(seen[0].row, "ABC_____");
  EXPECT_EQ(seen[0].cursor_column, kScreenX);
  EXPECT_EQ(seen[1].row, "XABC____");
  EXPECT_EQ(seen[1].cursor_column, kScreenX + 1);
  EXPECT_EQ(seen[2].cursor_column, kScreenX + 4);  // after End
  EXPECT_EQ(seen[4].row, "XABCYZ__");
  // The edit leaves the bare value: blanks where the underscores were.
  EXPECT_EQ(FieldOnScreen(8), "XABCYZ  ") << TheScreen().Dump();
  EXPECT_EQ(last_key_, 13);
  EXPECT_EQ(watcher_->Bells(), 0);
}

struct EditCase {
  const char* what;
  const char* initial;
  int max_len;
  const char* keys;
  const char* want_text;
  int want_bells;
  const char* want_row_at_last_key;  // the field just before the last key, or nullptr

  // The test library prints a parameter through this operator, so a failing case shows its
  // description.
  friend std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.what; }
};

class EditCases : public LineEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCases, EditsAsTheKeysSay) {
  const EditCase& c = GetParam();
  EXPECT_EQ(Edit(c.initial, c.max_len, c.keys), c.want_text);
  EXPECT_EQ(watcher_->Bells(), c.want_bells);
  // A null row means that the case makes no claim about the picture before the last key.
  if (c.want_row_at_last_key != nullptr) {
    ASSERT_FALSE(watcher_->seen.empty());
    EXPECT_EQ(watcher_->seen.back().row, c.want_row_at_last_key);
  }
  // The wanted text padded with blanks to the field's width. The text must not be longer than
  // max_len, or the unsigned subtraction would wrap to a huge count.
  std::string bare =
      std::string(c.want_text) + std::string(c.max_len - std::string(c.want_text).size(), ' ');
  EXPECT_EQ(FieldOnScreen(c.max_len), bare) << TheScreen().Dump();
}

// Two cases worth tracing: x typed at index 2 of the full ABCDEFGH pushes the rest right and H
// falls off, giving ABxCDEFG without a beep. In ABC, ^F goes to the end and ^S one left, so X
// gives ABXC; ^A goes to the start and ^D one right, so Y gives AYBXC. Tests are named by index
// because the descriptions contain blanks and punctuation, which test names cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditCases,
    ::testing::Values(
        EditCase{"full field, cursor inside: insert drops the last", "ABCDEFGH", 8,
                 "{Right}{Right}x{Enter}", "ABxCDEFG", 0, "ABxCDEFG"},
        EditCase{"full field, cursor after the last cell: beep", "ABCDEFGH", 8, "{End}x{Enter}",
                 "ABCDEFGH", 1, "ABCDEFGH"},
        EditCase{"Right at the end of the text beeps", "AB", 5, "{End}{Right}{Enter}", "AB", 1,
                 nullptr},
        EditCase{"Left at the start beeps", "AB", 5, "{Left}{Enter}", "AB", 1, nullptr},
        EditCase{"Backspace at the start beeps", "AB", 5, "{BS}{Enter}", "AB", 1, nullptr},
        EditCase{"Del at the end does nothing, silently", "AB", 5, "{End}{Del}{Enter}", "AB", 0,
                 "AB___"},
        EditCase{"Del removes the character under the cursor", "ABC", 5, "{Right}{Del}{Enter}",
                 "AC", 0, "AC___"},
        EditCase{"^G is Del", "ABC", 5, "{C-g}{Enter}", "BC", 0, "BC___"},
        EditCase{"Backspace removes the character left of the cursor", "ABC", 5, "{End}{BS}{Enter}",
                 "AB", 0, "AB___"},
        EditCase{"Ctrl-Backspace is Backspace", "ABC", 5, "{Right}{#127}{Enter}", "BC", 0, "BC___"},
        EditCase{"^Y at the start empties the field", "ABC", 5, "{C-y}{Enter}", "", 0, "_____"},
        EditCase{"^Y keeps what is left of the cursor", "ABCD", 6, "{Right}{Right}{C-y}{Enter}",
                 "AB", 0, "AB____"},
        EditCase{"Home goes to the start", "ABC", 5, "{End}{Home}X{Enter}", "XABC", 0, nullptr},
        EditCase{"control letters move like the cursor keys", "ABC", 6,
                 "{C-f}{C-s}X{C-a}{C-d}Y{Enter}", "AYBXC", 0, "AYBXC_"},
        EditCase{"a function key beeps and changes nothing", "AB", 5, "{F1}{Ins}{Enter}", "AB", 2,
                 "AB___"},
        EditCase{"characters above 126 are refused", "AB", 5, "{#132}{#200}{#255}{Enter}", "AB", 3,
                 "AB___"},
        EditCase{"a control character that ends nothing beeps", "AB", 5, "{C-b}{#0}{Enter}", "AB",
                 2, nullptr},
        EditCase{"typing into an empty field", "", 4, "ab c{Enter}", "ab c", 0, "ab c"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LineEditorTest, EveryFieldTerminatorEndsTheEditWithItsCode) {
  // Several keys share one code: Up, Shift-Tab and ^E all report 5, so a caller cannot tell them
  // apart.
  struct {
    const char* key;
    int code;
  } const cases[] = {{"{Enter}", 13}, {"{Up}", 5},     {"{S-Tab}", 5}, {"{C-e}", 5}, {"{Down}", 24},
                     {"{C-x}", 24},   {"{C-End}", 26}, {"{C-z}", 26},  {"{Tab}", 9}, {"{Esc}", 27}};
  for (const auto& c : cases) {
    // Q lands in front of OAK, which shows that typed text is kept whichever key ends the edit,
    // Esc included.
    EXPECT_EQ(Edit("OAK", 6, std::string("Q") + c.key), "QOAK") << c.key;
    EXPECT_EQ(last_key_, c.code) << c.key;
    EXPECT_EQ(watcher_->Bells(), 0) << c.key;
    EXPECT_EQ(FieldOnScreen(6), "QOAK  ") << c.key << "\n" << TheScreen().Dump();
  }
}

// The set passed in replaces the usual terminators, and a code may be an editing command and a
// terminator at once.
TEST_F(LineEditorTest, AnEditingCodeInTheTerminatorsActsAndEnds) {
  // Home both moves the cursor and ends the edit; End does not end it.
  EXPECT_EQ(Edit("ABC", 5, "{End}Z{Home}", TerminatorSet{edit::kHome}), "ABCZ");
  EXPECT_EQ(last_key_, edit::kHome);
  EXPECT_EQ(watcher_->Bells(), 0);
}

// The field is 8 cells wide but the string holds 4 characters. The smaller limit wins: abcd is
// kept, and e and f each cause a beep.
TEST_F(LineEditorTest, EditFieldKeepsWithinTheStringsCapacity) {
  ScriptConsole keys("abcdef{Enter}");
  Services().console = &keys;
  TheScreen().Reset();
  PStr<4> text;
  char last = 0;
  EditField(text, 8, 1, 1, FieldTerminators, last);
  EXPECT_EQ(text.view(), "abcd");
  EXPECT_EQ(keys.Bells(), 2);
  EXPECT_EQ(last, 13);
}

TEST(TerminatorSetTest, HoldsExactlyItsCodes) {
  // Goes through the whole byte range; the cast gives codes from 128 up as unsigned values, not
  // negative characters.
  for (int c = 0; c < 256; ++c) {
    bool want = c == 5 || c == 9 || c == 13 || c == 24 || c == 26 || c == 27;
    EXPECT_EQ(FieldTerminators.Contains(static_cast<uint8_t>(c)), want) << c;
  }
  // Takes both ends of the byte range, and 64 with its absent neighbour 63, so that a lookup off
  // by one would show.
  TerminatorSet high{255, 64, 0};
  EXPECT_TRUE(high.Contains(255));
  EXPECT_TRUE(high.Contains(64));
  EXPECT_TRUE(high.Contains(0));
  EXPECT_FALSE(high.Contains(63));
}

}  // namespace
}  // namespace kv
