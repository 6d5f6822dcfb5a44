#include "shell/system_command.hpp"

#include <gtest/gtest.h>

#include <string>

#include "edition.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "shell/defaults_file.hpp"
#include "shell/memory_files.hpp"
#include "ui/catalog.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

// Keeps the page as it was shown while the program waited for a key.
class PageKeeper final : public Console {
 public:
  explicit PageKeeper(std::string_view script) : keys_(script) {}
  void Present(const TextPage4K& page, int column, int row, bool urgent) override {
    shown = page;
    keys_.Present(page, column, row, urgent);
  }
  KeyPress ReadKey() override { return keys_.ReadKey(); }
  bool KeyAvailable() override { return keys_.KeyAvailable(); }
  void WaitForKey() override { keys_.WaitForKey(); }
  void Beep() override { keys_.Beep(); }
  uint16_t CursorShape() override { return keys_.CursorShape(); }
  void SetCursorShape(uint16_t shape) override { keys_.SetCursorShape(shape); }
  void SetDisplayType(int type) override { keys_.SetDisplayType(type); }

  // Characters of the shown page, screen columns first..last of a row.
  std::string Cells(int row, int first, int last) const {
    std::string out;
    for (int col = first; col <= last; ++col)
      out.push_back(static_cast<char>(shown[((row - 1) * kScreenColumns + col - 1) * 2]));
    return out;
  }
  // The cells of a row from a column on, as many as want has.
  std::string CellsFor(int row, int first, std::string_view want) const {
    return Cells(row, first, first + static_cast<int>(want.size()) - 1);
  }
  std::string ShownDump() const { return keys_.LastDump(); }
  size_t KeysLeft() const { return keys_.KeysLeft(); }

  TextPage4K shown{};

 private:
  ScriptConsole keys_;
};

// The System Parameters window's interior starts at screen column 4, row 3.
constexpr int kRow0 = 2;

class SystemCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().files = &files_;
    Services().console = &console_;
    TheScreen().Reset();
    InitWindows();
    ResetParams();
    BuildCatalogs();
    SetWindowTable();
    FillParamLayout();
  }
  void TearDown() override {
    Services().files = nullptr;
    Services().console = nullptr;
    ResetParams();
  }

  void ExpectShows(int row, int column, const std::string& want) {
    EXPECT_EQ(console_.CellsFor(row, column, want), want)
        << "row " << row << ", column " << column << "\n"
        << console_.ShownDump();
  }

  testing::MemoryFiles files_;
  PageKeeper console_{"{F3}"};
};

TEST_F(SystemCommandTest, ShowsEveryParameterAndLeavesTheKey) {
  Params().DataPath = std::string_view("\\PLANTS\\");
  ShowSystemParameters();

  const bool kvg = edition::ShortName == "KVG";
  const std::string gap(12, ' ');
  // Row 1: the first parameter of each column.
  ExpectShows(kRow0 + 1, 5,
              "       Display Type:   3" + gap +
                  (kvg ? "     Main Frg Color:   0" : "      Desktop Color:   1"));
  ExpectShows(kRow0 + 2, 5, "       Snow Control:   Off");
  ExpectShows(kRow0 + 3, 5, "       Direct Video:   On");
  ExpectShows(kRow0 + 5, 5, "          Data Path:   \\PLANTS\\");
  ExpectShows(kRow0 + 17, 5, "    Bold Off Code 3:   0  ");
  if (kvg) {
    ExpectShows(kRow0 + 18, 5, "      Desktop Color:   1");
    ExpectShows(kRow0 + 12, 41, "   Select Frg Color:   0");
    ExpectShows(kRow0 + 17, 41, "Form Field Bg Color:   7");
  } else {
    ExpectShows(kRow0 + 18, 5, std::string(24, ' '));
  }
  const int last_row = kvg ? 18 : 14;
  ExpectShows(kRow0 + last_row, 41, "  Dial Pointer Code:   25 ");
  ExpectShows(kRow0 + 20, 8, "    See documentation for System Parameter Editing.");
  ExpectShows(kRow0 + 21, 4, "                   Press any key to continue");

  EXPECT_EQ(console_.KeysLeft(), 1u) << "the key is the main loop's";
  EXPECT_EQ(WindowDepth(), 0);
}

// A data path may be 60 characters long, more than the room between its value
// column and the right-hand column: it is cut there, so that it neither runs
// on into the next row nor leaves its tail beside the neighbour's value.
TEST_F(SystemCommandTest, ALongDataPathKeepsToItsRow) {
  const std::string path = "\\TMP\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\";
  ASSERT_EQ(path.size(), 59u);
  Params().DataPath = std::string_view(path);
  ShowSystemParameters();

  const bool kvg = edition::ShortName == "KVG";
  // The neighbour on row 5: KVW "Alert Frg Color:", KVG "Choice Frg Color:".
  const std::string neighbour = kvg ? "Choice Frg Color:   15" : "Alert Frg Color:   15";
  const size_t room = kvg ? 15 : 16;  // up to one blank before the neighbour's label
  ExpectShows(kRow0 + 5, 5,
              "          Data Path:   " + path.substr(0, room) + " " + neighbour + "    ");
  ExpectShows(kRow0 + 6, 4, "    Italic On Code 1:   27");
}

TEST_F(SystemCommandTest, WritesTheFileThatTheNextStartReadsBack) {
  SystemParams p;
  p.DisplayType = 2;
  p.DirectVideo = false;
  p.DataDrive = 3;
  p.ItalicOnCodes = {27, 37, 1};
  p.AlertBkgColor = 5;
  p.DialPointerCode = 31;
  Params() = p;
  ShowSystemParameters();
  ASSERT_TRUE(files_.Has(DefaultsFileName()));
  const std::string written = files_.Get(DefaultsFileName());
  EXPECT_NE(written.find("Direct Video:Off\r\nData Drive:3\r\n"), std::string::npos) << written;

  ResetParams();
  LoadDefaults();
  EXPECT_EQ(Params(), p);

  // With the file present the command leaves it as it is.
  const std::string edited = written + "my own note\r\n";
  files_.Put(DefaultsFileName(), edited);
  console_ = PageKeeper("{F2}");
  ShowSystemParameters();
  EXPECT_EQ(files_.Get(DefaultsFileName()), edited);
}

}  // namespace
}  // namespace kv
