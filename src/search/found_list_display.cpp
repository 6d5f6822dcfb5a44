// Showing a found list on the record form.
#include "edition.hpp"
#include "plants/file_set.hpp"
#include "plants/record_form.hpp"
#include "platform/screen.hpp"
#include "print/print_record.hpp"
#include "search/found_list.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/printer_ready.hpp"
#include "ui/prompt.hpp"

namespace kv {

namespace {

// Where the display asks its questions, on the record window's message line.
constexpr int kPromptX = 3;
constexpr int kPromptY = 21;

}  // namespace

void ShowFoundList(const FoundList& list, int title) {
  Screen& screen = TheScreen();
  if constexpr (!edition::kSearchStatusAtFoot) {
    screen.GotoXY(1, 1);
    screen.Write(MiscTexts[title].view());
    screen.ClearToEndOfLine();
  } else {
    for (int row = 1; row <= 2; ++row) {
      screen.GotoXY(1, row);
      screen.ClearToEndOfLine();
    }
  }
  ShowLabels();
  FileSet& fs = TheFileSet();
  for (const FoundNode& node : list.nodes) {
    ClearFields();
    const PlantRec record = ReadPlant(fs, node.RecNo);
    ShowRecord(record);
    for (;;) {
      const int answer = AskKey(kPromptFoundListDisplay, kPromptX, kPromptY);
      if (answer == 3) return;  // Q)uit
      if (answer == 1) break;   // N)ext
      if (PrinterReady(0)) {
        PrintRecord(record, false, {kPromptX, kPromptY, 0});
      } else {
        ShowAlert(kAlertNoPrinter);
      }
    }
  }
}

}  // namespace kv
