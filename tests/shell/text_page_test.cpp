/*
 * Checks how a text page is put on the screen and what the introduction and file information pages
 * say. The pages live in the global IntroPages and the output goes to one shared screen, so the
 * fixture resets both around its tests. BuildIntroPages fills the pages and ShowPage writes one
 * into the region set on the screen. The tests then compare screen cells, the cursor or the page's
 * lines with the expected text.
 */
#include "shell/text_page.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "edition.hpp"
#include "platform/screen.hpp"
#include "ui/catalog.hpp"

namespace kv {
namespace {

// An edition other than KVW is held to the KVG wording.
constexpr bool kIsKvw = edition::ShortName == "KVW";

// The interior of a catalog window, where its page is written.
Region Interior(int window) {
  // The frame takes one cell on each side. The introduction's box, columns 3 to 78 and rows 2 to
  // 24, gives an interior of 74 columns and 21 rows, one row for each page line.
  const WindowBox& w = WindowTable[window];
  return Region{static_cast<int16_t>(w.X1 + 1), static_cast<int16_t>(w.Y1 + 1),
                static_cast<int16_t>(w.X2 - 1), static_cast<int16_t>(w.Y2 - 1)};
}

class TextPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildCatalogs();
    TheScreen().Reset();
  }
  void TearDown() override {
    IntroPages = {};
    TheScreen().Reset();
  }
};

TEST_F(TextPageTest, ShowPageWritesEachLineAtTheStartOfItsRowWithoutFill) {
  Screen& screen = TheScreen();
  const Region r{11, 4, 40, 24};
  // The dots tell cells that ShowPage left alone from cells it wrote blanks into.
  for (int row = r.Y1; row <= r.Y2; ++row)
    for (int col = r.X1; col <= r.X2; ++col) screen.PutCell(col, row, '.', 0x07);
  screen.SetRegion(r);

  TextPage page;
  page.Title = std::string_view("Not shown");
  page.Line(1) = std::string_view("first");
  page.Line(3) = std::string_view("  third");
  page.Line(21) = std::string_view("last");
  ShowPage(page);

  // Starts one column left of the region, where the cell must still be blank; the dots after the
  // text show that the rest of the row was not filled.
  EXPECT_EQ(screen.RowBytes(4, 10, 20), " first.....") << screen.Dump();
  EXPECT_EQ(screen.RowBytes(5, 11, 20), "..........") << screen.Dump();
  EXPECT_EQ(screen.RowBytes(6, 11, 20), "  third...") << screen.Dump();
  EXPECT_EQ(screen.RowBytes(24, 11, 20), "last......") << screen.Dump();
  EXPECT_EQ(screen.Dump().find("Not shown"), std::string::npos);
  // The cursor is left where the last line ends.
  EXPECT_EQ(screen.WhereX(), 5);
  // Cursor positions count from the region's corner: after the four letters of the last line it
  // stands at column 5, row 21, which is screen column 15, row 24.
  EXPECT_EQ(screen.WhereY(), 21);
}

TEST_F(TextPageTest, IntroductionFitsItsWindowAndEndsAtTheVersionLabel) {
  BuildIntroPages();
  ASSERT_TRUE(IntroPages[kIntroductionPage]);
  const TextPage& page = *IntroPages[kIntroductionPage];
  EXPECT_TRUE(page.Title.empty());

  Screen& screen = TheScreen();
  const Region r = Interior(kWinIntroduction);
  const int width = r.X2 - r.X1 + 1;
  screen.SetRegion(r);
  // ShowPage does not fill its rows, so the region must be blank beforehand for the padded
  // comparison below to hold.
  screen.ClearRegion();
  ShowPage(page);
  // Nothing wrapped or scrolled: every row holds exactly its line.
  for (int i = 1; i <= kPageLines; ++i) {
    std::string line = page.Line(i).str();
    // Strictly shorter, since a line of the full width would carry the cursor past the last
    // column. It also keeps the count of padding blanks above zero.
    ASSERT_LT(static_cast<int>(line.size()), width) << "line " << i;
    EXPECT_EQ(screen.RowBytes(r.Y1 + i - 1, r.X1, r.X2),
              line + std::string(width - line.size(), ' '))
        << "line " << i << "\n"
        << screen.Dump();
  }
  // Start-up writes the version where the page leaves the cursor.
  EXPECT_EQ(screen.WhereY(), 21);
  EXPECT_EQ(screen.WhereX(), 18);
}

TEST_F(TextPageTest, IntroductionLines) {
  BuildIntroPages();
  const TextPage& page = *IntroPages[kIntroductionPage];
  // Line 2: the full name, centred in the window.
  const std::string heading = std::string(edition::FullName) + " Plant Information System";
  std::string_view line2 = page.Line(2).view();
  size_t lead = line2.find_first_not_of(' ');
  // substr throws when its start lies past the end, so an all-blank line has to stop the test
  // here.
  ASSERT_NE(lead, std::string_view::npos);
  EXPECT_EQ(line2.substr(lead), heading);
  // Centred in the 74 columns of the window: the blanks left and right of it
  // differ by at most one.
  const int left = static_cast<int>(lead);
  // A heading of 33 characters, for example, leaves 41 blanks: 20 on the left and 21 on the right
  // still pass.
  const int right = 74 - left - static_cast<int>(heading.size());
  EXPECT_LE(std::abs(left - right), 1) << "[" << line2 << "]";
  for (int i : {3, 4, 5, 6}) EXPECT_EQ(page.Line(i).view().front(), ' ') << "line " << i;
  // The sharing notice points to the edition's About page.
  EXPECT_NE(page.Line(12).view().find(kIsKvw ? "F6-About KVW" : "F6-About KVG"),
            std::string_view::npos);

  struct Case {
    int line;
    std::string_view text;
  };
  const Case cases[] = {
      {1, ""},
      {7, ""},
      {8, ""},
      {13, " "},
      {14, kIsKvw ? " To use the Arbolex, type the function key related to"
                  : " To use the Florilex, type the function key related to"},
      {15, " the item in the menu bar at the top and a menu will open up.  To access"},
      {17, " item in the opened menu.  If an item in a menu is gray or dimmed, it is"},
      {18, " not available at that time. See the manual for more information."},
      {19, "                         Press any key to continue."},
      {20, ""},
      {21, " Version number: "},
  };
  for (const Case& c : cases) EXPECT_EQ(page.Line(c.line).view(), c.text) << "line " << c.line;
}

TEST_F(TextPageTest, FileInfoLabelsKeepTheirSpacing) {
  BuildIntroPages();
  ASSERT_TRUE(IntroPages[kFileInfoPage]);
  const TextPage& page = *IntroPages[kFileInfoPage];
  const std::string_view want[kPageLines] = {
      "File currently opened: ",
      "Number of active records in the file: ",
      "Number of inactive records in the file: ",
      "Total number of records in the file: ",
      "Appoximate number of records that can be  ",
      "loaded into memory for Search by Criteria: ",
      "Approximate number of records that  ",
      "can be stored on the current disk drive: ",
      "Approximate number of records that can  ",
      "be added to the file on the current disk  ",
      "disk drive not including inactive records: ",
      "",
      kIsKvw ? "Current KVW Drive: " : "Current KVG Drive: ",
      kIsKvw ? "Current KVW Directory: " : "Current KVG Directory: ",
      "",
      "Current Data Drive: ",
      "Current Data Directory: ",
      "",
      "",
      "                        Press any key to continue",
      "",
  };
  for (int i = 1; i <= kPageLines; ++i) EXPECT_EQ(page.Line(i).view(), want[i - 1]) << "line " << i;
}

TEST_F(TextPageTest, OnlyTheIntroductionIsFreedAfterItIsShown) {
  AllocateIntroPages();
  ASSERT_TRUE(IntroPages[kIntroductionPage] && IntroPages[kFileInfoPage]);
  BuildIntroPages();
  FreeIntroductionPage();
  // The freed page's pointer must be empty, while the other page keeps its text.
  EXPECT_FALSE(IntroPages[kIntroductionPage]);
  ASSERT_TRUE(IntroPages[kFileInfoPage]);
  EXPECT_EQ(IntroPages[kFileInfoPage]->Line(1).view(), "File currently opened: ");
}

}  // namespace
}  // namespace kv
