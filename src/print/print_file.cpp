/*
 * Prints the open file set in the order of its scientific-name index, under numbered page
 * headings. PrintFile asks for the form, waits for the printer and hands the work to
 * PrintAllRecords, whose result decides whether a closing form feed may follow. The index position
 * and LastOpOK are shared state, so the walk resets the position first and tests LastOpOK directly
 * after each step.
 */
#include "print/print_file.hpp"

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "platform/screen.hpp"
#include "print/print_break.hpp"
#include "print/print_record.hpp"
#include "print/printer_stream.hpp"
#include "store/index_ops.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/printer_ready.hpp"
#include "ui/prompt.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

constexpr int kPageLabelWidth = 15;
constexpr int kPageNumberWidth = 3;

void WriteAt(int x, int y, std::string_view text) {
  TheScreen().GotoXY(x, y);
  TheScreen().Write(text);
}

}  // namespace

std::string FilePageHeading(int page) {
  const DerivedParams& codes = Derived();
  // Right-justified so that the number ends in the same column on every page up to 999: page 7
  // gives two blanks and 7.
  const std::string number = RightJustify(std::to_string(page), kPageNumberWidth);
  std::string out;
  if constexpr (edition::kFileHeadingStartsWithEmptyLine) out += kLineEnd;
  out += codes.BoldOn.view();
  out += MiscTexts[misc::kFullName].view();
  out += ' ';
  out += MiscTexts[misc::kPrintoutOfFile].view();
  out += TheFileSet().OpenName.view();
  if constexpr (edition::kPageNumberOnTitleLine) {
    out += RightJustify(MiscTexts[misc::kPage].view(), kPageLabelWidth);
  } else {
    out += kLineEnd;
    out += MiscTexts[misc::kPage].view();
  }
  out += number;
  out += codes.BoldOff.view();
  out += kLineEnd;
  out += kLineEnd;
  return out;
}

int RecordsPerPage(bool names_only) {
  if (!names_only) return 3;
  return edition::kNamesPerPage;
}

bool PrintAllRecords(bool names_only) {
  FileSet& fs = TheFileSet();
  const int per_page = RecordsPerPage(names_only);
  int records = 0;
  int page = 1;
  // Without the reset the first step would go on from wherever an earlier search left the index.
  ResetKeyPosition(fs.SciIndex);
  if (!SendToPrinter(FilePageHeading(page))) return false;
  // A full page is closed only when another record follows it, so that the
  // printout never ends with a heading alone.
  bool page_full = false;
  int16_t rec_no = 0;
  IndexKey key;
  for (;;) {
    StepNextKey(fs.SciIndex, rec_no, key);
    if (!LastOpOK) break;
    // With 3 records to a page, the third sets page_full, and only a fourth sends the break and
    // the heading of page 2.
    if (page_full) {
      ++page;
      if (!SendToPrinter(PageBreak() + FilePageHeading(page))) return false;
      page_full = false;
    }
    if (!PrintRecord(ReadPlant(fs, rec_no), names_only)) return false;
    // A stop at the break still answers true, even one made because the printer did not respond,
    // so PrintFile tests the printer again before the form feed.
    if (CheckPrintBreak()) return true;
    ++records;
    page_full = records % per_page == 0;
  }
  return true;
}

void PrintFile() {
  OpenWindow(WindowTable[kWinPrintFile]);
  WriteAt(2, 2, MiscTexts[misc::kChooseReportForm].view());
  WriteAt(5, 3, MiscTexts[misc::kCompleteRecords].view());
  WriteAt(5, 4, MiscTexts[misc::kNamesOnly].view());
  WriteAt(5, 5, MiscTexts[misc::kAbort].view());
  // The answer is the place of the chosen key: 1 complete records, 2 names only, 3 abort.
  const int form = AskKey(kPromptPrintForm, 3, 6);
  if (form == 3) {
    CloseWindow();
    return;
  }
  const bool names_only = form == 2;

  TheScreen().ClearRegion();
  WriteAt(2, 2, MiscTexts[misc::kDuringPrinting].view());
  WriteAt(5, 4, PromptTable[kPromptPauseQuit].Text.view());
  WriteAt(3, 6, MiscTexts[misc::kAfterRecordPrinted].view());
  while (!PrinterReady(0)) {
    ShowAlert(kAlertNoPrinter);
    if (AskKey(kPromptContinueQuit, 5, 4) == 2) {
      CloseWindow();
      return;
    }
    // The question was written over the legend, so the legend is put back before the printer is
    // tested again.
    WriteAt(5, 4, PromptTable[kPromptPauseQuit].Text.view());
    TheScreen().ClearToEndOfLine();
  }

  // A printout given up for the printer gets no closing form feed: the
  // printer would refuse it too.
  if (PrintAllRecords(names_only) && PrinterReady(0)) SendToPrinter(std::string(1, kFormFeed));
  CloseWindow();
}

}  // namespace kv
