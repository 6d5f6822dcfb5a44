/*
 * Holds the wording, answer keys and window layouts as compile-time tables and copies them into
 * the global tables that the rest of the program reads. BuildCatalogs comes first: it fills
 * alerts, prompts, short texts, window titles and corners, but no colours. SetWindowTable then
 * adds the colours from the system parameters and can run again whenever these change. Both go
 * through SetWindowGeometry, so each call also puts the window corners back to the layout. An
 * index is the same entry in the source table and in the global one, and the loops start at 1.
 */
#include "ui/catalog.hpp"

#include <string_view>

#include "catalog_texts.hpp"
#include "edition.hpp"
#include "ui/system_params.hpp"

namespace kv {

// Until BuildCatalogs has run, every entry has number 0 and an empty text; element 0 stays that
// way afterwards.
std::array<AlertEntry, kAlertCount + 1> AlertTable;
std::array<PromptSpec, kPromptCount + 1> PromptTable;
std::array<PStr<40>, kMiscTextCount + 1> MiscTexts;
// The fields are written by different functions here: titles by BuildCatalogs alone, colours by
// SetWindowTable alone, corners by both.
std::array<WindowBox, kWindowCount + 1> WindowTable;

namespace {

// One question with its answer letters. The order of the letters counts, because an answer is
// known by its position: in prompt 4, "CRDPQ" makes D answer 3. Those five letters also fill
// PromptSpec::Keys completely.
struct PromptText {
  std::string_view text;
  std::string_view keys;
};

// The alerts, numbered as the user sees them.
constexpr std::array<std::string_view, kAlertCount + 1> kAlertTexts = {
    "",
    /*  1 */ "Sorry, insufficient space on this disk to create a new file. Exiting New File.",
    /*  2 */ "Sorry, error detected in creating Common Name Index File. Possible disk problem.",
    /*  3 */ "Sorry, error detected in creating Scientific Name Index File. Possible disk problem.",
    /*  4 */ "Sorry, error detected in creating Data File. Possible disk problem.",
    /*  5 */ "Sorry, error detected in opening Common Name Index File. Possible disk problem.",
    /*  6 */ "Sorry, error detected in opening Scientific Name Index File. Possible disk problem.",
    /*  7 */ "Sorry, error detected in opening Data File. Possible disk problem.",
    /*  8 */ "Printer does not respond. Please check it.",
    /*  9 */ "Cannot detect printer.  If one is connected, please check it.",
    /* 10 */ "Selected choice is not in the choice list. Please try again.",
    /* 11 */ edition::kDuplicateUseAlert,
    /* 12 */ "Names cannot be blank. Please re-edit the record.",
    /* 13 */ "The plant already exists in the datafile. Please re-edit the record.",
    /* 14 */ edition::kFileFullAlert,
    /* 15 */ "Sorry, insufficient room on the disk to safely add new records. Exiting Add to List.",
    /* 16 */ "No more records to delete.",
    /* 17 */ "Cannot detect printer.  If one is connected, please check it.",
    /* 18 */ "Invalid addition to linked list. Please inform the author.",
    /* 19 */ "Error in deletion from linked list. Please inform the author.",
    /* 20 */ "Number entered is not in the choice list. Please try again.",
    /* 21 */ "No records where found matching your choice. Please make a different choice.",
    /* 22 */ "There are more plants in the found list than can be printed. Please search again.",
    /* 23 */ "The Plants Found list is empty, Please continue or restart search.",
    /* 24 */ edition::kInsufficientMemoryAlert,
    /* 25 */
    "Leaving this section will clear the list from memory (but not the disk). Be sure you do want "
    "to quit!",
    /* 26 */ "File set does not exist.  Please recheck name.",
    /* 27 */ "File set already exist.  Please choose another name.",
    /* 28 */ " duplicates were found and deleted from the new datafile.",
    /* 29 */ "Problems opening Data File. Try another file.",
    /* 30 */ "New File cannot be merge with itself. Try another file.",
    /* 31 */ "Error in importing record: ",
    /* 32 */ "Problems opening Import File. ",
    /* 33 */ "Not enough space on disk to create export file",
    /* 34 */ "Sorry, this section is not available at this time.",
    /* 35 */ "The indexes do not match the data file. Close the file set and rebuild its indexes.",
    /* 36 */ " plants were left out: a file set holds at most 32,766 plants.",
    /* 37 */ "The file set is in use by another program. Close it there first.",
    /* 38 */ "They were saved first, as lines of coded text, in the file beside the set: ",
    /* 39 */
    " duplicates could not be saved first, so they stay in the data file, outside the "
    "indexes.",
    /* 40 */
    " records hold no names, so no search can reach them. They stay in the data file, "
    "outside the indexes.",
    /* 41 */
    "The data file ends in part of a record. It is left as it is: the file holds the most "
    "records it can.",
};

// The single-key questions and the letters that answer them.
constexpr std::array<PromptText, kPromptCount + 1> kPromptTexts = {{
    {"", ""},
    /*  1 */ {"N)ext Record, L)ast Record, P)rint Record, Q)uit Search", "NLPQ"},
    /*  2 */ {"Continue searching (Y/N)", "YN"},
    /*  3 */ {"N)ext Record, P)rint Record, Q)uit Display", "NPQ"},
    /*  4 */ {"C)ontinue Search, R)estart Search, D)isplay List, P)rint List, Q)uit", "CRDPQ"},
    /*  5 */ {"Make a selection (C,N,A)", "CNA"},
    /*  6 */ {"Is this correct (Y/N)", "YN"},
    /*  7 */ {"Continue adding to list (Y/N)", "YN"},
    /*  8 */ {"Modify this record (Y/N)", "YN"},
    /*  9 */ {"N)ext Record, L)ast Record, Q)uit", "NLQ"},
    /* 10 */ {"S)earch File, Q)uit Modify", "SQ"},
    /* 11 */ {"Continue modifying records in list (Y/N)", "YN"},
    /* 12 */ {"Delete this record (Y/N)", "YN"},
    /* 13 */ {"Continue deleting records in list (Y/N)", "YN"},
    /* 14 */ {"Make a selection (C,F,N,A)", "CFNA"},
    /* 15 */ {"P)ause, Q)uit", "PQ"},
    /* 16 */ {"C)ontinue, Q)uit", "CQ"},
    /* 17 */ {"R)estart Search, D)isplay List, P)rint List, Q)uit", "RDPQ"},
    /* 18 */ {" exists. Replace it (Y/N)", "YN"},
}};

// Headings, labels and short messages; 15, 19, 23 and 28 are unused.
constexpr std::array<std::string_view, kMiscTextCount + 1> kMiscTextStrings = {
    "",
    /*  1 */ "New file to create:",
    /*  2 */ "File to open:",
    /*  3 */ edition::FullName,
    /*  4 */ "Page:",
    /*  5 */ "Choose the form of the report:",
    /*  6 */ "During printing, press:",
    /*  7 */ "after a record is printed.",
    /*  8 */ " Press any key to continue.",
    /*  9 */ "  Current files in the directory:",
    /* 10 */ "Please wait, rebuilding indexes",
    /* 11 */ " Alert Number: ",
    /* 12 */ "Please wait, merging files",
    /* 13 */ "Error in reading default file.",
    /* 14 */ "  Using standard defaults",
    /* 15 */ "",
    /* 16 */ "New file to merge into:",
    /* 17 */ edition::kOldFileToMergeFromText,
    /* 18 */ "Please wait, importing records",
    /* 19 */ "",
    /* 20 */ "New file to import into:",
    /* 21 */ "File to import from:",
    /* 22 */ "Please wait, exporting records.",
    /* 23 */ "",
    /* 24 */ "File to Export",
    /* 25 */ "Choose the form of the export:",
    /* 26 */ "File to rebuild",
    /* 27 */ "Please wait, loading list into memory.",
    /* 28 */ "",
    /* 29 */ edition::kSearchStatusText,
    /* 30 */ "Plants selected by criteria",
    /* 31 */ "Criteria selection template:",
    /* 32 */ "Criteria selected plants:",
    /* 33 */ "Plants Selected by Criteria",
    /* 34 */ "Plants in file: ",
    /* 35 */ "Plants found: ",
    /* 36 */ "ESC to Cancel",
    /* 37 */ "ESC to Cancel, Ctrl-Z to Finish",
    /* 38 */ "Choice by number: ",
    /* 39 */ "Printout of File: ",
    /* 40 */ "C)omplete numeric coded records",
    /* 41 */ "F)ull descriptive records",
    /* 42 */ "N)ames only",
    /* 43 */ "A)bort",
    /* 44 */ "C)omplete records",
    /* 45 */ "Plants Found by Search on Notes",
    /* 46 */ "Notes Search template:",
    /* 47 */ "Located plants:",
    /* 48 */ "(the header is damaged)",
};

// The colour group of a window, not a colour itself. The layouts are compile-time constants while
// the colours are parameters, so a layout names its group and SetWindowTable looks up the actual
// pair.
enum class Colours { kMain, kAlert, kChoice };

// The fixed part of a window. The corners are screen cells counted from 1 and belong to the window
// themselves: 1, 1, 80, 25 is the whole screen of 80 columns by 25 rows, and the Alert window, 24
// to 56 by 6 to 14, takes up 33 columns and 9 rows.
struct WindowLayout {
  std::string_view title;
  int16_t x1, y1, x2, y2;
  Colours colours;
};

// The position in this list is the window number that the kWin constants use, so a new window goes
// at the end, together with a higher kWindowCount. Only the bottom edge of window 12 depends on
// the edition.
constexpr std::array<WindowLayout, kWindowCount + 1> kWindowLayouts = {{
    {"", 1, 1, 80, 25, Colours::kMain},
    /*  1 */ {"Alert", 24, 6, 56, 14, Colours::kAlert},
    /*  2 */ {"Help", 3, 2, 78, 24, Colours::kMain},
    /*  3 */ {"New File", 14, 4, 65, 22, Colours::kMain},
    /*  4 */ {"Open File", 14, 4, 65, 22, Colours::kMain},
    /*  5 */ {"Print File", 20, 6, 60, 14, Colours::kMain},
    /*  6 */ {"Choices", 3, 3, 28, 8, Colours::kChoice},
    /*  7 */ {"Add Plant Record", 2, 2, 79, 24, Colours::kMain},
    /*  8 */ {"Modify Plant Record", 2, 2, 79, 24, Colours::kMain},
    /*  9 */ {"Delete Plant Record", 2, 2, 79, 24, Colours::kMain},
    /* 10 */ {"Search by Sci. Name", 2, 2, 79, 24, Colours::kMain},
    /* 11 */ {"Search by Com. Name", 2, 2, 79, 24, Colours::kMain},
    /* 12 */ {"Search by Criteria", 2, 2, 79, edition::kSearchCriteriaWindowBottom, Colours::kMain},
    /* 13 */ {"Search by Notes", 2, 2, 79, 24, Colours::kMain},
    /* 14 */ {"File Info", 3, 2, 78, 24, Colours::kMain},
    /* 15 */ {"", 10, 6, 70, 16, Colours::kChoice},
    /* 16 */ {"Introduction", 3, 2, 78, 24, Colours::kMain},
    /* 17 */ {"Export File", 5, 5, 75, 16, Colours::kMain},
    /* 18 */ {"System Parameters", 3, 2, 78, 24, Colours::kMain},
}};

// Tells at compile time whether each text of a table fits a string of the given capacity. A text
// of exactly that length passes, as does an empty one.
template <typename Table>
constexpr bool AllFit(const Table& table, size_t capacity) {
  for (std::string_view text : table) {
    if (text.size() > capacity) return false;
  }
  return true;
}
// The limit is the capacity of AlertEntry::Text and has to change with it. Checking here also
// covers the alerts whose wording comes from the edition, in each edition's own build. Only the
// fixed wording is measured: the count shown in front of alert 28, for example, comes on top of
// it.
static_assert(AllFit(kAlertTexts, 120));
// The limit is the capacity of a MiscTexts element. Text 27, with 38 characters, comes close to
// it.
static_assert(AllFit(kMiscTextStrings, 40));

// Restores the corners of windows 1 to kWindowCount and leaves titles and colours alone. Edges
// that were set for a single use, such as those of the Choices window, are overwritten by this.
void SetWindowGeometry() {
  for (int n = 1; n <= kWindowCount; ++n) {
    const WindowLayout& layout = kWindowLayouts[n];
    WindowBox& window = WindowTable[n];
    window.X1 = layout.x1;
    window.Y1 = layout.y1;
    window.X2 = layout.x2;
    window.Y2 = layout.y2;
  }
}

}  // namespace

// Titles are set here and not in SetWindowGeometry, so a later SetWindowTable does not undo a
// title changed while the program runs, such as that of the Help window.
void BuildCatalogs() {
  for (int n = 1; n <= kWindowCount; ++n) WindowTable[n].Title = kWindowLayouts[n].title;
  SetWindowGeometry();
  // The number is stored in the entry as well, because ShowAlert gets only the entry and prints
  // the number from it. A copy with an altered text therefore still shows the right number.
  for (int n = 1; n <= kAlertCount; ++n) {
    AlertTable[n].Number = static_cast<AlertNo>(n);
    AlertTable[n].Text = kAlertTexts[n];
  }
  for (int n = 1; n <= kPromptCount; ++n) {
    PromptTable[n].Text = kPromptTexts[n].text;
    PromptTable[n].Keys = kPromptTexts[n].keys;
  }
  for (int n = 1; n <= kMiscTextCount; ++n) MiscTexts[n] = kMiscTextStrings[n];
}

// Copies the colour values, so a change of the system parameters reaches the window table only
// with the next call.
void SetWindowTable() {
  // Also brings the Choices window back to its layout corners, 3, 3, 28, 8; its right and bottom
  // edges have to be set after this call, not before.
  SetWindowGeometry();
  const SystemParams& params = Params();
  for (int n = 1; n <= kWindowCount; ++n) {
    WindowBox& window = WindowTable[n];
    // The group comes from the constant layout, since WindowBox gets only the resulting colours.
    // There is no default: a group added to Colours needs its own case, or its windows keep the
    // colours they had.
    switch (kWindowLayouts[n].colours) {
      case Colours::kMain:
        window.Fore = params.MainFrgColor;
        window.Back = params.MainBkgColor;
        break;
      // Used by window 1 alone, so the alert box can stand out from whichever window it opens
      // over.
      case Colours::kAlert:
        window.Fore = params.AlertFrgColor;
        window.Back = params.AlertBkgColor;
        break;
      // Shared by the Choices window and the progress window, numbers 6 and 15; one pair of
      // parameters changes both.
      case Colours::kChoice:
        window.Fore = params.ChoiceFrgColor;
        window.Back = params.ChoiceBkgColor;
        break;
    }
  }
}

}  // namespace kv
