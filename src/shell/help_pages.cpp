/*
 * Keeps the wording of the ten help and about pages in a compile-time table and turns one entry at
 * a time into a TextPage that can be drawn. ShowHelpTopic asks for a page by number, draws it
 * through the shared HelpPages array and empties the slot again when the page is done with, so a
 * slot may be dereferenced only between those two steps. The table and the array are numbered
 * alike, with a blank entry 0, which lets a page number index both without an offset. Some lines,
 * and the whole of page 7, come from the edition constants instead of being written out here.
 */
#include "shell/help_pages.hpp"

#include <string_view>

#include "help_texts.hpp"

namespace kv {

// Each slot owns its page, and a null slot means that the page is not built at the moment. All
// slots start out null. Because the array is global, a page outlives a ShowHelpTopic that is left
// by an exception during a key wait; it then stays here until FreeHelpPages runs or the same page
// is built again.
std::array<std::unique_ptr<TextPage>, kHelpPageCount + 1> HelpPages;

namespace {

// The fixed form of a page, made of views only. The table built from it is constexpr, so the text
// behind every view must exist for the whole run, as string literals do; a view of a string put
// together at run time could not be used here.
struct HelpPageText {
  // Empty for pages 2 and 4, which are shown only as the second page of a topic, in a window
  // already titled by the page before. Help item F2, for example, shows pages 1 and 2 under "File
  // Help". A page that starts a topic needs a title of its own.
  std::string_view title;
  // Element 0 is the top line. A page with fewer than kPageLines strings gets empty views for the
  // rest, while one with too many does not compile. The "Press any key" prompt is ordinary page
  // text at a position chosen per page, since ShowHelpTopic writes no prompt itself; a new page
  // has to bring its own.
  std::array<std::string_view, kPageLines> lines;
};

// Pages 1 to 6 are the operating help of the File, Record, Search and Utility
// menus (File and Record have two pages each); 7 to 10 are about the program,
// its makers and its warranty.
constexpr std::array<HelpPageText, kHelpPageCount + 1> kHelpTexts = {{
    {"", {}},
    /*  1 */
    {"File Help",
     {
         "",
         edition::kHelpNewLine,
         " file name of up to eight characters (letters, digits and special letters",
         " as noted in the DOS manual). Use the cursor keys to edit the name before",
         " pressing the RETURN key. (See Cursor Keys in Edit Help Screen). When the",
         edition::kHelpNewExtensionsLine,
         edition::kHelpNewExtensionsLine2,
         "",
         edition::kHelpOpenLine,
         " current directory will be displayed and you will be prompted for a file",
         edition::kHelpOpenExtensionsLine,
         " automatically when the files are opened.",
         "",
         edition::kHelpCloseLine,
         " closed before opening another file set.",
         "",
         "                         Press any key to continue",
         "",
         "",
         "",
         "",
     }},
    /*  2 */
    {"",
     {
         "",
         " PRINT - will print an opened data file to the printer.  The complete",
         " data file will be printed out on the printer.  If the printer is Epson",
         " compatible, the names will be boldfaced and the scientific name will",
         " be italicized.  See manual on system parameters for changing defaults.",
         "",
         " INFO - will provide some information on the file set that is",
         " currently opened and working capacties of memory and disk.",
         "",
         edition::kHelpQuitLine,
         " automatically closed.  To avoid possible damage to a file set, you ",
         " should quit through this choice. Any other method of exiting may ",
         " corrupt a file set and render the file set useless.",
         "",
         "                         Press any key to continue",
         "",
         "",
         "",
         "",
         "",
         "",
     }},
    /*  3 */
    {"Record Help",
     {
         "",
         edition::kHelpAddLine,
         edition::kHelpAddLine2,
         " Use the cursor keys to edit before pressing the RETURN or ENTER key. The",
         " description or criteria list is entered by selecting a choice by number",
         " from the appropiate choice window that will pop open for each criteria. ",
         "",
         " DELETE - will permit deletion of plants from an opened file set. You",
         " will be prompted for the scientific name of the plant to be deleted. ",
         " (See Search Help Screen). Once a plant is deleted, it cannot be",
         " undeleted. ",
         "",
         " MODIFY - will allow editing of existing plants in an opened file set. ",
         " You will be prompted for the scientific name of the plant to be ",
         " modified. Use the cursor keys to move through each plant record,",
         " correcting the information as necessary.",
         "",
         "                         Press any key to continue",
         "",
         "",
         "",
     }},
    /*  4 */
    {"",
     {
         "",
         " Various cursor keys move the cursor around the screen.  All or most of",
         " the keys are used whenever an underline appears for input of",
         " information. Any key below marked \"Ctrl-x\" means to type the CTRL key",
         " and the related letter or key at the same time. ",
         "",
         "      Home, Ctrl-A: Beginning of a line.",
         "      End, Ctrl-F: End of a line.",
         "      Up Arrow, Shift-Tab, Ctrl-E: Up one line, field or position.",
         "      Down Arrow, Ctrl-X: Down one line, field or position.",
         "      Left Arrow, Ctrl-S: Cursor left one space.",
         "      Right Arrow, Ctrl-D: Cursor right one space.",
         "      Del, Ctrl-G: Delete a character and shift line left.",
         "      Backspace, Ctrl-H: Rubout or destructive backspace.",
         "      Ctrl-End, Ctrl-Z: End of input for a record or field.",
         "      Ctrl-Y: Clear to the end of the line.",
         "      Return, Enter: End of input on a line.",
         "      Esc: Exit or escape to previous or next level.",
         "",
         "                         Press any key to continue",
         "",
     }},
    /*  5 */
    {"Search Help",
     {
         "",
         " SCIENTIFIC NAME - searches the data file on the disk for plants based on",
         edition::kHelpSciNameLine,
         edition::kHelpSciNameLine2,
         "",
         " COMMON NAME - searches the data file on the disk for plants based on a",
         " given common name.  The name can be either a general common name such",
         edition::kHelpComNameExampleLine,
         "",
         " When searching by name, one or a few letters is all that is necessary to",
         " start a search.  All plants found corresponding to the letter(s) and any",
         " plants after those letters will be displayed.",
         "",
         " CRITERIA - loads the data file into memory and searches for plants based",
         " on selected criteria. Use the cursor keys to move through the critiera",
         " list.  Make you choice by selecting a number corresponding to your",
         " desired choice in an opened criteria choice window. ",
         "",
         " NOTES - searches the note fields for a given string.",
         "",
         "                         Press any key to continue",
     }},
    /*  6 */
    {"Utility Help",
     {
         "",
         "SYSTEM - Shows system parameters including screen colors, data file drive/",
         "directory path and printer control codes.  Writes a default file which",
         "which can be edited.  See manual for information of changing defaults.",
         "",
         edition::kHelpMergeLine,
         "on the disk must be available for the new data file and indexes.",
         "",
         "IMPORT - Will import tab delimited text files.  Must meet a specific file ",
         "format.  See manual for further information.",
         "",
         edition::kHelpExportLine,
         "the manual for further information.",
         "",
         "REBUILD - Will rebuild any damaged or missing index files for a given    ",
         "data file.",
         "",
         "",
         "                         Press any key to continue",
         "",
         "",
     }},
    /*  7 */ {edition::kAboutTitle, edition::kAboutPage},
    /*  8 */
    {"About NDV",
     {
         "",
         "                       NDV Division of Horticulture",
         "                      QVR Institute, ZBX University",
         "",
         " The NDV Division of Horticulture offers two-year and four-year degree",
         " programs in landscape horticulture, nursery management, greenhouse",
         " production, turfgrass management and garden design.  Students combine",
         " classroom study with practical work in the division's greenhouses,",
         " nursery fields and display gardens.",
         "",
         " The division's graduates work throughout the nursery, landscape and",
         " garden trades.  Its staff take part in plant evaluation trials and in",
         " extension work for growers and designers; the plant information systems",
         " grew out of that work.",
         "",
         "          NDV Division of Horticulture",
         "          QVR Institute, ZBX University",
         "          Exampleton",
         "",
         "                        Press any key to continue",
         "",
     }},
    /*  9 */
    {"About QVR/ZBX",
     {
         "",
         " The QVR Institute is the college of applied sciences of ZBX University.",
         " It offers associate and bachelor's degree programs in agriculture,",
         " horticulture, engineering technology, business and the health sciences,",
         " with an emphasis on practical training in small classes.  Its campus",
         " includes laboratories, farms, greenhouses and gardens used for teaching",
         " and research.",
         "",
         " Graduates of the institute are sought by employers in their fields,",
         " and many go on to further study at ZBX University.  The university",
         " supports the institute's programs through its libraries, research",
         " centers and continuing education services, which bring the work of",
         " the institute to people in the trade who cannot attend classes on",
         " campus.",
         "",
         "          Office of Admissions",
         "          QVR Institute, ZBX University",
         "          Exampleton",
         "",
         "                        Press any key to continue",
         "",
     }},
    /* 10 */
    {"Disclaimer",
     {
         "",
         " THIS SOFTWARE AND ITS DOCUMENTATION ARE PROVIDED \"AS IS\" WITHOUT",
         " WARRANTY OF ANY KIND, EITHER EXPRESSED OR IMPLIED, INCLUDING BUT NOT",
         " LIMITED TO THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A",
         " PARTICULAR PURPOSE.  THE ENTIRE RISK AS TO THE QUALITY AND PERFORMANCE",
         " OF THE SOFTWARE IS WITH YOU.",
         "",
         " IN NO EVENT SHALL NDV, THE QVR INSTITUTE OR ZBX UNIVERSITY BE LIABLE",
         " FOR ANY DAMAGES, INCLUDING LOST DATA, LOST PROFITS OR OTHER INCIDENTAL",
         " OR CONSEQUENTIAL DAMAGES, ARISING OUT OF THE USE OF OR INABILITY TO USE",
         " THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGES.",
         "",
         "                        Press any key to continue",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
     }},
}};

}  // namespace

// The number is not checked, so n must lie in 1..10: it indexes both the text table and HelpPages,
// and each ends at element 10. Building a page that is already there replaces it with a fresh one,
// so no earlier free is required.
void BuildHelpPage(int n) {
  auto page = std::make_unique<TextPage>();
  // A reference is enough because the table is constant and never goes away. The blank entry 0
  // makes n fit as it stands: Help item F7 asks for page 8, and kHelpTexts[8] is "About NDV".
  const HelpPageText& text = kHelpTexts[n];
  page->Title = text.title;
  // Page lines count from 1 but the array from 0, hence the i - 1. For page 3, Line(1) takes
  // lines[0], the blank top line, and Line(kPageLines) takes the last element. The loop covers
  // every line, so unused ones at the bottom are set to empty text too.
  for (int i = 1; i <= kPageLines; ++i) page->Line(i) = text.lines[i - 1];
  // The page is handed over only when it is complete, so an exception while it is being filled
  // leaves the slot as it was. The move frees a page that the slot held before, which makes a
  // reference taken from the old one invalid.
  HelpPages[n] = std::move(page);
}

// ResetProgramState calls this to drop pages left behind by a topic that did not reach its own
// frees. It must not run while a topic is on the screen, because ShowHelpTopic still dereferences
// its slots between key waits.
void FreeHelpPages() {
  // Resetting a null slot does nothing, so the loop needs no test for which pages are built, may
  // include the unused entry 0 and can be run repeatedly.
  for (auto& page : HelpPages) page.reset();
}

}  // namespace kv
