#include "search/notes_search.hpp"

#include "plants/file_set.hpp"
#include "plants/record_form.hpp"
#include "search/criteria_search.hpp"
#include "search/found_list.hpp"
#include "search/notes_scan.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/prompt.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

constexpr int kPromptX = 3;
constexpr int kPromptY = 21;

// The counts are written after the fields: KVG's first name field lies on
// the same row and clearing it would blank them. The notes template never
// holds a name, so nothing of the form is lost under them.
void ShowNotesStatus(const PlantRec& search_template, int32_t in_file, int32_t found) {
  ClearFields();
  ShowRecord(search_template);
  ShowCountsOnFirstRow(in_file, found);
}

// From an empty template to R (true) or Q (false).
bool NotesSearchUntilRestart() {
  int32_t found = 0;
  const int32_t in_file = LiveRecordCount(TheFileSet().Data);
  FoundList result;
  PlantRec search_template{};
  ShowNotesStatus(search_template, in_file, found);
  uint8_t last_entry = 0;  // not used by this search
  if (EditRecord(search_template, kFirstNoteField, kLastNoteField, last_entry) ==
      EditEnd::kCancelled) {
    search_template = PlantRec{};
    ShowNotesStatus(search_template, in_file, found);
  } else if (NotesTemplateHasText(search_template)) {
    ScanNotes(search_template, result, found);
    if (found == 0) {
      ShowAlert(kAlertNothingFound);
      for (auto& line : search_template.Notes) line.Clear();
    } else {
      ShowNotesStatus(search_template, in_file, found);
    }
  }
  for (;;) {
    const int answer = AskKey(kPromptNotes, kPromptX, kPromptY);
    if (answer == 1) return true;   // R)estart
    if (answer == 4) return false;  // Q)uit
    if (found <= 0) {
      ShowAlert(kAlertFoundListEmpty);
      continue;
    }
    if (answer == 2) {
      ShowFoundList(result, misc::kNotesFoundHeading);
    } else {
      PrintFoundList(result, search_template, misc::kNotesFoundHeading, misc::kNotesTemplate,
                     misc::kNotesPlants);
    }
    ShowNotesStatus(search_template, in_file, found);
  }
}

}  // namespace

void NotesDialogue() {
  while (NotesSearchUntilRestart()) {
  }
}

void SearchByNotes() {
  if (!SearchMemoryOK()) return;
  OpenWindow(WindowTable[kWinSearchNotes]);
  ShowLabels();
  do {
    NotesDialogue();
  } while (AskKey(kPromptContinueSearching, kPromptX, kPromptY) == 1);
  CloseWindow();
}

}  // namespace kv
