/*
 * Finds a plant by scientific or common name and lets the user walk from it through the index in
 * either direction. NameCommand keeps the window open and repeats BrowseByKey while the user wants
 * another search. BrowseByKey turns the name typed into a key, looks it up, and then moves by
 * StepWrapping, which carries the record number and key from step to step. Every index call sets
 * LastOpOK, so it is tested before the next call.
 */
#include "search/name_search.hpp"

#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "plants/record_form.hpp"
#include "print/print_record.hpp"
#include "store/index_ops.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/printer_ready.hpp"
#include "ui/prompt.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

constexpr int kPromptX = 3;
constexpr int kPromptY = 21;

// Steps once more after a failed step, which starts again from the other
// end of the index. False when the second step fails too: the index holds
// no key at all.
bool StepWrapping(IndexFile& ix, int16_t& rec_no, IndexKey& key, bool forward) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (forward) {
      // When a step runs off the end, the second attempt wraps round; with a single key it comes
      // back to the same plant.
      StepNextKey(ix, rec_no, key);
    } else {
      StepPrevKey(ix, rec_no, key);
    }
    if (LastOpOK) return true;
  }
  return false;
}

void NameCommand(int window, NameIndex index) {
  OpenWindow(WindowTable[window]);
  ShowLabels();
  do {
    BrowseByKey(index);
  } while (AskKey(kPromptContinueSearching, kPromptX, kPromptY) == 1);
  CloseWindow();
}

}  // namespace

void BrowseByKey(NameIndex index) {
  FileSet& fs = TheFileSet();
  // Live records are known to exist past this point, so an index that yields no key is reported as
  // damaged.
  if (LiveRecordCount(fs.Data) <= 0) return;
  ClearFields();
  PlantRec wanted{};
  bool ok = false;
  const bool scientific = index == NameIndex::kScientific;
  if (scientific) {
    EnterSciName(wanted, ok);
  } else {
    EnterComName(wanted, ok);
  }
  const int first_field = scientific ? 1 : edition::CommonNameField;
  // A cancelled entry or an empty first field ends the search without an alert.
  if (!ok || FieldText(wanted, first_field).empty()) return;

  IndexFile& ix = scientific ? fs.SciIndex : fs.ComIndex;
  IndexKey key = scientific ? MakeSciKey(wanted) : MakeComKey(FieldText(wanted, first_field));
  int16_t rec_no = 0;
  // The name need not match exactly. With keys 10, 20 and 30, a wanted 15 finds 20; a wanted 35
  // finds none, and the step back on the next line is there to reach 30.
  FindKeyAtLeast(ix, rec_no, key);
  if (!LastOpOK) StepPrevKey(ix, rec_no, key);
  if (!LastOpOK) {
    ShowAlert(kAlertIndexesDamaged);
    return;
  }
  for (;;) {
    const PlantRec record = ReadPlant(fs, rec_no);
    ClearFields();
    ShowRecord(record);
    int answer;
    for (;;) {
      answer = AskKey(kPromptBrowse, kPromptX, kPromptY);
      if (answer != 3) break;  // P)rint stays on the plant
      if (PrinterReady(0)) {
        // Legend 0 means that no text is written back after a printer question. The result is not
        // used: after a printout given up, the user stays on this plant.
        PrintRecord(record, false, {kPromptX, kPromptY, 0});
      } else {
        ShowAlert(kAlertNoPrinter);
      }
    }
    if (answer == 4) return;  // Q)uit
    // Answer 1 steps forward and the remaining answer, 2, steps back.
    if (!StepWrapping(ix, rec_no, key, answer == 1)) {
      ShowAlert(kAlertIndexesDamaged);
      return;
    }
  }
}

void SearchBySciName() { NameCommand(kWinSearchSci, NameIndex::kScientific); }
void SearchByComName() { NameCommand(kWinSearchCom, NameIndex::kCommon); }

}  // namespace kv
