/*
 * Compares the catalogs of alerts, prompts, short texts and windows with tables of expected
 * values, character by character. The fixture builds them afresh before each test, from parameters
 * that have been reset. Two kinds of check work together: the tables give exact values for chosen
 * entries, and loops over whole catalogs test rules such as an entry's number or its answer keys.
 * Where the editions differ, the expected value is chosen by the edition being built.
 */
#include "ui/catalog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "edition.hpp"
#include "ui/system_params.hpp"

namespace kv {
namespace {

// Fixed when the program is compiled, so one run tests the texts of one edition only; the other
// column is tested by building the other edition.
constexpr bool kIsKvw = edition::ShortName == "KVW";

// Shows a text with its blanks made visible, so a failure shows where the
// spacing differs.
std::string Visible(std::string_view text) {
  // Each blank becomes a tilde, and brackets mark the ends. " a" comes out as [~a] (2 chars), so a
  // blank at either end or a doubled one can be seen in the report.
  std::string out = "[";
  for (char c : text) out += c == ' ' ? '~' : c;
  return out + "] (" + std::to_string(text.size()) + " chars)";
}

class CatalogTest : public ::testing::Test {
 protected:
  // The order matters: the window table takes its colours from the parameters, so these are reset
  // first. A test that changes them must set the table again.
  void SetUp() override {
    ResetParams();
    BuildCatalogs();
    SetWindowTable();
  }
};

// One entry with its text in each edition. Both columns are filled even where they agree, so that
// no case needs a rule of its own. Alerts and short texts share this type.
struct TextCase {
  int number;
  std::string_view kvw;
  std::string_view kvg;
};

// The entries whose spelling, spacing or edition difference is easy to get
// wrong.
constexpr TextCase kAlertCases[] = {
    {1, "Sorry, insufficient space on this disk to create a new file. Exiting New File.",
     "Sorry, insufficient space on this disk to create a new file. Exiting New File."},
    {9, "Cannot detect printer.  If one is connected, please check it.",
     "Cannot detect printer.  If one is connected, please check it."},
    {11, "Duplicate use has been selected. Please choose another landscape use.",
     "Duplicate use has been selected. Please choose another garden use."},
    {14, "Sorry, File is full and cannot add on any more records. Exiting Add to List.",
     "Sorry, file is full and cannot add on any more records. Exiting Add to List."},
    {17, "Cannot detect printer.  If one is connected, please check it.",
     "Cannot detect printer.  If one is connected, please check it."},
    {21, "No records where found matching your choice. Please make a different choice.",
     "No records where found matching your choice. Please make a different choice."},
    {23, "The Plants Found list is empty, Please continue or restart search.",
     "The Plants Found list is empty, Please continue or restart search."},
    {24, "Insufficient memory. Sorry, search by Criteria not permitted.",
     "Insufficient memory. Sorry, Search by Criteria not permitted."},
    {25,
     "Leaving this section will clear the list from memory (but not the disk). Be sure you do "
     "want to quit!",
     "Leaving this section will clear the list from memory (but not the disk). Be sure you do "
     "want to quit!"},
    {26, "File set does not exist.  Please recheck name.",
     "File set does not exist.  Please recheck name."},
    {27, "File set already exist.  Please choose another name.",
     "File set already exist.  Please choose another name."},
    {28, " duplicates were found and deleted from the new datafile.",
     " duplicates were found and deleted from the new datafile."},
    {30, "New File cannot be merge with itself. Try another file.",
     "New File cannot be merge with itself. Try another file."},
    {31, "Error in importing record: ", "Error in importing record: "},
    {32, "Problems opening Import File. ", "Problems opening Import File. "},
    {33, "Not enough space on disk to create export file",
     "Not enough space on disk to create export file"},
    {34, "Sorry, this section is not available at this time.",
     "Sorry, this section is not available at this time."},
    {37, "The file set is in use by another program. Close it there first.",
     "The file set is in use by another program. Close it there first."},
};

// The spelling is compared as it stands, odd wording included, and so are double blanks and blanks
// at the ends. Alert 28 begins with a blank because a number is put in front of it, as in "2
// duplicates were found".
TEST_F(CatalogTest, AlertsAreWordedAndSpacedExactly) {
  for (const TextCase& c : kAlertCases) {
    std::string_view want = kIsKvw ? c.kvw : c.kvg;
    EXPECT_EQ(AlertTable[c.number].Text.view(), want)
        << "alert " << c.number << ": got " << Visible(AlertTable[c.number].Text.view())
        << ", want " << Visible(want);
  }
}

// The catalog is read by number, from 1 to the count. An entry filed in the wrong place would show
// another number in the box than the one asked for, and this loop also reaches the alerts that the
// table above leaves out.
TEST_F(CatalogTest, EveryAlertCarriesItsOwnNumberAndHasText) {
  for (int n = 1; n <= kAlertCount; ++n) {
    EXPECT_EQ(AlertTable[n].Number, n);
    EXPECT_FALSE(AlertTable[n].Text.empty()) << "alert " << n;
  }
}

// The keys are compared as one string, so their order counts as well as which letters they are.
struct PromptCase {
  int number;
  std::string_view text;
  std::string_view keys;
};

constexpr PromptCase kPromptCases[] = {
    {1, "N)ext Record, L)ast Record, P)rint Record, Q)uit Search", "NLPQ"},
    {4, "C)ontinue Search, R)estart Search, D)isplay List, P)rint List, Q)uit", "CRDPQ"},
    {5, "Make a selection (C,N,A)", "CNA"},
    {6, "Is this correct (Y/N)", "YN"},
    {9, "N)ext Record, L)ast Record, Q)uit", "NLQ"},
    {10, "S)earch File, Q)uit Modify", "SQ"},
    {14, "Make a selection (C,F,N,A)", "CFNA"},
    {15, "P)ause, Q)uit", "PQ"},
    {16, "C)ontinue, Q)uit", "CQ"},
    {17, "R)estart Search, D)isplay List, P)rint List, Q)uit", "RDPQ"},
    {18, " exists. Replace it (Y/N)", "YN"},
};

// The table gives exact texts for some prompts; the loop after it holds all of them to the rule
// that a key is a capital which the user can see in the text.
TEST_F(CatalogTest, PromptsHaveTheirTextsAndAnswerKeys) {
  for (const PromptCase& c : kPromptCases) {
    EXPECT_EQ(PromptTable[c.number].Text.view(), c.text) << "prompt " << c.number;
    EXPECT_EQ(PromptTable[c.number].Keys.view(), c.keys) << "prompt " << c.number;
  }
  // Every prompt answers with capitals that occur in its text.
  for (int n = 1; n <= kPromptCount; ++n) {
    const PromptSpec& p = PromptTable[n];
    // ASSERT, because the loop over the keys would pass without a single check if there were none.
    ASSERT_FALSE(p.Keys.empty()) << "prompt " << n;
    for (char k : p.Keys.view()) {
      EXPECT_TRUE(k >= 'A' && k <= 'Z') << "prompt " << n;
      EXPECT_NE(p.Text.view().find(k), std::string_view::npos) << "prompt " << n << " key " << k;
    }
  }
}

// An empty text is an expected value here too: entries 15, 19, 23 and 28 are empty in both
// editions, and 29 in one of them.
constexpr TextCase kMiscCases[] = {
    {3, "Arbolex", "Florilex"},
    {8, " Press any key to continue.", " Press any key to continue."},
    {9, "  Current files in the directory:", "  Current files in the directory:"},
    {11, " Alert Number: ", " Alert Number: "},
    {14, "  Using standard defaults", "  Using standard defaults"},
    {15, "", ""},
    {17, "Old File to merge from:", "Old file to merge from:"},
    {19, "", ""},
    {22, "Please wait, exporting records.", "Please wait, exporting records."},
    {23, "", ""},
    {24, "File to Export", "File to Export"},
    {28, "", ""},
    {29, "", "SEARCH STATUS: "},
    {30, "Plants selected by criteria", "Plants selected by criteria"},
    {33, "Plants Selected by Criteria", "Plants Selected by Criteria"},
    {34, "Plants in file: ", "Plants in file: "},
    {35, "Plants found: ", "Plants found: "},
    {37, "ESC to Cancel, Ctrl-Z to Finish", "ESC to Cancel, Ctrl-Z to Finish"},
    {38, "Choice by number: ", "Choice by number: "},
    {39, "Printout of File: ", "Printout of File: "},
    {40, "C)omplete numeric coded records", "C)omplete numeric coded records"},
    {45, "Plants Found by Search on Notes", "Plants Found by Search on Notes"},
    {47, "Located plants:", "Located plants:"},
};

TEST_F(CatalogTest, ShortTextsAreWordedAndSpacedExactly) {
  for (const TextCase& c : kMiscCases) {
    std::string_view want = kIsKvw ? c.kvw : c.kvg;
    EXPECT_EQ(MiscTexts[c.number].view(), want)
        << "text " << c.number << ": got " << Visible(MiscTexts[c.number].view()) << ", want "
        << Visible(want);
  }
  for (int n = 1; n <= kMiscTextCount; ++n) {
    // The test works both ways: a listed number must be empty, and any other must have a text. An
    // entry that is lost, or one that is filled without being listed here, fails.
    bool unused = n == 15 || n == 19 || n == 23 || n == 28 || (kIsKvw && n == 29);
    EXPECT_EQ(MiscTexts[n].empty(), unused) << "text " << n;
  }
}

// The corners are columns and rows of the frame itself. Window 1 runs from column 24 to 56, which
// is 33 columns with the frame and 31 inside it.
struct WindowCase {
  int number;
  std::string_view title;
  int x1, y1, x2, y2;
  char colours;  // M)ain, A)lert, C)hoice
};

// Window 12 is the one whose size depends on the edition: its last row is 24 in one and 25 in the
// other.
constexpr WindowCase kWindowCases[] = {
    {1, "Alert", 24, 6, 56, 14, 'A'},
    {2, "Help", 3, 2, 78, 24, 'M'},
    {3, "New File", 14, 4, 65, 22, 'M'},
    {4, "Open File", 14, 4, 65, 22, 'M'},
    {5, "Print File", 20, 6, 60, 14, 'M'},
    {6, "Choices", 3, 3, 28, 8, 'C'},
    {7, "Add Plant Record", 2, 2, 79, 24, 'M'},
    {8, "Modify Plant Record", 2, 2, 79, 24, 'M'},
    {9, "Delete Plant Record", 2, 2, 79, 24, 'M'},
    {10, "Search by Sci. Name", 2, 2, 79, 24, 'M'},
    {11, "Search by Com. Name", 2, 2, 79, 24, 'M'},
    {12, "Search by Criteria", 2, 2, 79, kIsKvw ? 24 : 25, 'M'},
    {13, "Search by Notes", 2, 2, 79, 24, 'M'},
    {14, "File Info", 3, 2, 78, 24, 'M'},
    {15, "", 10, 6, 70, 16, 'C'},
    {16, "Introduction", 3, 2, 78, 24, 'M'},
    {17, "Export File", 5, 5, 75, 16, 'M'},
    {18, "System Parameters", 3, 2, 78, 24, 'M'},
};

TEST_F(CatalogTest, WindowsHaveTheirFramesTitlesAndColours) {
  // Colours that tell the three kinds apart.
  SystemParams& p = Params();
  // Six different values, with each background one above its foreground: 1 and 2, 3 and 4, 5 and
  // 6. A window that took its colours from the wrong kind, or had the two swapped, cannot pass by
  // chance.
  p.MainFrgColor = 1;
  p.MainBkgColor = 2;
  p.AlertFrgColor = 3;
  p.AlertBkgColor = 4;
  p.ChoiceFrgColor = 5;
  p.ChoiceBkgColor = 6;
  // The table still has the colours of the reset parameters from the fixture, so it must be set
  // again for the new ones to show.
  SetWindowTable();
  for (const WindowCase& c : kWindowCases) {
    const WindowBox& w = WindowTable[c.number];
    SCOPED_TRACE("window " + std::to_string(c.number));
    EXPECT_EQ(w.Title.view(), c.title);
    EXPECT_EQ(w.X1, c.x1);
    EXPECT_EQ(w.Y1, c.y1);
    EXPECT_EQ(w.X2, c.x2);
    EXPECT_EQ(w.Y2, c.y2);
    // Turns the letter into the foreground set above: M gives 1, A gives 3 and C gives 5. The
    // background is then one more, so an alert window must have 3 on 4.
    int fore = c.colours == 'M' ? 1 : c.colours == 'A' ? 3 : 5;
    EXPECT_EQ(w.Fore, fore);
    EXPECT_EQ(w.Back, fore + 1);
  }
}

}  // namespace
}  // namespace kv
