/*
 * Checks the memory for a search and prints the plants it found. PrintFoundList sends a first
 * heading, the search template as if it were a record, and then each plant, read afresh from the
 * data file by its record number. A page has three places and the template uses one, so the place
 * count decides where FoundListPageBreak goes. Each send reports whether the user gave up the
 * printer, and the first refusal ends the printout.
 */
#include "search/found_list.hpp"

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"
#include "print/print_break.hpp"
#include "print/print_record.hpp"
#include "print/printer_stream.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/printer_ready.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

constexpr int kPageLabelWidth = 15;
constexpr int kPageNumberWidth = 3;
// The template and the plants share three places a page.
constexpr int kPlacesPerPage = 3;

// The edition's name, two blanks and the list's title.
std::string TitleText(int list_title) {
  std::string out(MiscTexts[misc::kFullName].view());
  out += "  ";
  out += MiscTexts[list_title].view();
  return out;
}

// The first page has a heading of its own because the template's title follows the page number.
// The number is fixed text here, while later pages compute theirs in FoundListPageBreak.
std::string FirstPageHeading(int list_title, int template_title) {
  const DerivedParams& codes = Derived();
  std::string out(codes.BoldOn.view());
  out += TitleText(list_title);
  if constexpr (edition::kPageNumberOnTitleLine) {
    out += RightJustify(MiscTexts[misc::kPage].view(), kPageLabelWidth);
    out += "  1";
  } else {
    out += kLineEnd;
    out += MiscTexts[misc::kPage].view();
    out += " 1";
  }
  out += kLineEnd;
  out += MiscTexts[template_title].view();
  out += codes.BoldOff.view();
  out += kLineEnd;
  return out;
}

void WriteAt(int x, int y, std::string_view text) {
  TheScreen().GotoXY(x, y);
  TheScreen().Write(text);
}

}  // namespace

bool SearchMemoryOK() {
  SystemInfo* system = Services().system;
  // With no system service the available memory counts as 0, so the check then passes only for a
  // file without live records.
  const int64_t available = system != nullptr ? system->AvailableMemory() : 0;
  // 500 live records need 50,000 bytes.
  const int32_t needed = MemoryPerRecord * LiveRecordCount(TheFileSet().Data);
  if (available >= needed) return true;
  ShowAlert(kAlertInsufficientMemory);
  return false;
}

// A record must be sent straight after this string, since the bold it turns on is ended by the
// record's name lines.
std::string FoundListPageBreak(int list_title, int page) {
  std::string out = PageBreak();
  out += Derived().BoldOn.view();
  out += TitleText(list_title);
  if constexpr (edition::kPageNumberOnTitleLine) {
    out += RightJustify(MiscTexts[misc::kPage].view(), kPageLabelWidth);
  } else {
    out += kLineEnd;
    out += MiscTexts[misc::kPage].view();
  }
  out += RightJustify(std::to_string(page), kPageNumberWidth);
  out += kLineEnd;
  out += kLineEnd;
  // No bold off here: the record that follows ends bold with its first line.
  return out;
}

void PrintFoundList(const FoundList& list, const PlantRec& search_template, int list_title,
                    int template_title, int plants_title) {
  // Tested before the window opens, so this way out has nothing to close.
  if (!PrinterReady(0)) {
    ShowAlert(kAlertNoPrinter);
    return;
  }
  OpenWindow(WindowTable[kWinPrintFile]);
  TheScreen().ClearRegion();
  WriteAt(2, 2, MiscTexts[misc::kDuringPrinting].view());
  WriteAt(5, 4, PromptTable[kPromptPauseQuit].Text.view());
  WriteAt(3, 6, MiscTexts[misc::kAfterRecordPrinted].view());

  std::string plants(Derived().BoldOn.view());
  plants += MiscTexts[plants_title].view();
  plants += Derived().BoldOff.view();
  plants += kLineEnd;
  // Each part stops the printout when the user gives up a printer that no
  // longer takes it.
  bool going = SendToPrinter(FirstPageHeading(list_title, template_title)) &&
               PrintRecord(search_template, false) && SendToPrinter(plants);

  FileSet& fs = TheFileSet();
  // Starts at 1 for the template already printed. The second plant makes it 3, which breaks to
  // page 3 / 3 + 1 = 2; the fifth makes it 6 and breaks to page 3.
  int places = 1;
  for (size_t i = 0; going && i < list.nodes.size(); ++i) {
    // Giving up the printer and stopping at the break both leave here, without the closing page
    // break.
    if (!PrintRecord(ReadPlant(fs, list.nodes[i].RecNo), false) || CheckPrintBreak()) {
      CloseWindow();
      return;
    }
    ++places;
    // No heading is sent after the last plant, even on a full page; the page break below the loop
    // closes that page.
    if (i + 1 < list.nodes.size() && places % kPlacesPerPage == 0)
      going = SendToPrinter(FoundListPageBreak(list_title, places / kPlacesPerPage + 1));
  }
  if (going) SendToPrinter(PageBreak());
  CloseWindow();
}

}  // namespace kv
