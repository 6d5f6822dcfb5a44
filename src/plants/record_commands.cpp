#include "plants/record_commands.hpp"

#include <cstdint>

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "plants/form_layout.hpp"
#include "plants/plant_keys.hpp"
#include "plants/plant_record.hpp"
#include "plants/record_form.hpp"
#include "platform/dos_names.hpp"
#include "platform/services.hpp"
#include "store/data_file.hpp"
#include "store/index_ops.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/prompt.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

// Questions stand on the message line of the record window.
constexpr int kPromptColumn = 3;
constexpr int kPromptRow = 21;

// Answers: the position of the pressed key among the prompt's keys.
constexpr int kYes = 1;  // Y)es / N)o
constexpr int kNo = 2;
constexpr int kNext = 1;  // N)ext, L)ast, Q)uit
constexpr int kQuit = 3;
constexpr int kSearch = 1;  // S)earch, Q)uit

// Add stops while fewer than this many plants' worth of disk room remain.
constexpr double kMinPlantsOfRoom = 5;

int Ask(int prompt) { return AskKey(prompt, kPromptColumn, kPromptRow); }

bool NoFreeRecord(const DataFile& data) { return LiveRecordCount(data) >= RecordCount(data) - 1; }

// No record number is left to hand out: the file holds its 32,767 records
// and none of them is free for reuse.
bool DataFileFull(const DataFile& data) {
  return RecordCount(data) >= kMaxRecordCount && NoFreeRecord(data);
}

// Runs the editor over the whole form until the user confirms a plant whose
// required names are filled in. False when the edit was cancelled with Esc.
bool EditUntilConfirmed(PlantRec& rec) {
  for (;;) {
    uint8_t last_crit = 0;
    if (EditRecord(rec, 1, kFormFieldCount, last_crit) == EditEnd::kCancelled) return false;
    // The question is about the plant as it will be stored.
    ShowNames(rec);
    int answer = Ask(kPromptIsThisCorrect);
    if (answer == kYes && !RequiredNamesPresent(rec)) {
      ShowAlert(kAlertNamesBlank);
      answer = kNo;
    }
    if (answer == kYes) return true;
  }
}

// Whether a plant is filed under scientific-name key sci.
bool SciKeyFiled(FileSet& fs, const IndexKey& sci) {
  IndexKey probe = sci;
  int16_t rec_no = 0;
  FindExactKey(fs.SciIndex, rec_no, probe);
  return LastOpOK;
}

void AddOnePlant(FileSet& fs) {
  PlantRec rec{};
  for (;;) {
    if (!EditUntilConfirmed(rec)) {
      ClearFields();
      return;
    }
    if (!SciKeyFiled(fs, MakeSciKey(rec))) break;
    ShowAlert(kAlertPlantExists);
  }
  StorePlant(fs, rec);
  FlushSetFiles(fs);
}

// Where a Modify or Delete dialogue stands: the record number of the plant
// shown and the key under which it was found in the scientific-name index.
// The index's own position is what N)ext and L)ast move.
struct Place {
  int16_t rec_no = 0;
  IndexKey key;
};

enum class Found { kPlant, kNothing, kDamaged };

// Asks for a scientific name and finds the first plant filed at or after it,
// or the last plant when the name lies beyond every key. kNothing when the
// user cancelled or left the name empty; kDamaged when the index holds no
// key at all although the data file has live records.
Found FindPlant(FileSet& fs, Place& at) {
  ClearFields();
  PlantRec typed{};
  bool ok = false;
  EnterSciName(typed, ok);
  if (!ok || FirstNameField(typed).empty()) return Found::kNothing;
  at.key = MakeSciKey(typed);
  FindKeyAtLeast(fs.SciIndex, at.rec_no, at.key);
  if (!LastOpOK) StepPrevKey(fs.SciIndex, at.rec_no, at.key);
  return LastOpOK ? Found::kPlant : Found::kDamaged;
}

// One step through the index; with wrap, a step off either end steps once
// more, onto the plant at the other end. False when no step succeeded.
bool StepPlant(FileSet& fs, Place& at, bool forward, bool wrap) {
  const auto step = forward ? StepNextKey : StepPrevKey;
  step(fs.SciIndex, at.rec_no, at.key);
  if (!LastOpOK && wrap) step(fs.SciIndex, at.rec_no, at.key);
  return LastOpOK;
}

// Reads the plant the index led to. False when the index points outside the
// data file or at a freed record: the indexes no longer match the file.
bool ReadFoundPlant(FileSet& fs, const Place& at, PlantRec& rec) {
  if (at.rec_no < 1 || at.rec_no >= RecordCount(fs.Data)) return false;
  rec = ReadPlant(fs, at.rec_no);
  return rec.Status == 0;
}

// Reads the plant the index led to and shows it on the form; false, after
// the damaged-set alert, when the indexes no longer match the file.
bool ShowFoundPlant(FileSet& fs, const Place& at, PlantRec& rec) {
  if (!ReadFoundPlant(fs, at, rec)) {
    ShowAlert(kAlertIndexesDamaged);
    return false;
  }
  ClearFields();
  ShowRecord(rec);
  return true;
}

// Gives the scientific-name index its position back at the plant filed
// under at.key.
void Reposition(FileSet& fs, Place& at) {
  IndexKey key = at.key;
  FindKeyAtLeast(fs.SciIndex, at.rec_no, key);
}

// Edits the plant shown and stores the change, moving its keys when its
// names changed. On Esc the plant and its keys stay as they were.
void ModifyPlant(FileSet& fs, PlantRec& rec, Place& at) {
  const PlantRec before = rec;
  const IndexKey old_sci = MakeSciKey(before);
  // A look-up of another name moves the index away from the shown plant.
  bool position_moved = false;
  IndexKey new_sci;
  for (;;) {
    if (!EditUntilConfirmed(rec)) {
      ClearFields();
      if (position_moved) Reposition(fs, at);
      return;
    }
    new_sci = MakeSciKey(rec);
    if (new_sci == old_sci) break;
    position_moved = true;
    if (!SciKeyFiled(fs, new_sci)) break;
    ShowAlert(kAlertPlantExists);
  }

  RekeyPlant(fs, at.rec_no, before, rec);
  at.key = new_sci;
  FlushSetFiles(fs);
  // N)ext and L)ast go on from the plant's place in the order.
  if (position_moved) Reposition(fs, at);
}

void ModifyDialogue(FileSet& fs) {
  if (LiveRecordCount(fs.Data) <= 0) return;
  Place at;
  for (;;) {
    const Found found = FindPlant(fs, at);
    if (found == Found::kNothing) return;
    if (found == Found::kDamaged) {
      ShowAlert(kAlertIndexesDamaged);
      return;
    }
    for (;;) {
      PlantRec rec;
      if (!ShowFoundPlant(fs, at, rec)) return;
      if (Ask(kPromptModifyThis) == kYes) ModifyPlant(fs, rec, at);
      const int answer = Ask(kPromptNextLastQuit);
      if (answer == kQuit) break;
      if (!StepPlant(fs, at, answer == kNext, true)) {
        ShowAlert(kAlertIndexesDamaged);
        return;
      }
    }
    if (Ask(kPromptSearchOrQuitModify) != kSearch) return;
  }
}

// Deletes the plant shown: both keys, then the record, which goes onto the
// data file's free chain.
void DeleteShownPlant(FileSet& fs, const PlantRec& rec, Place& at) {
  // KVW removes the key the index led to; KVG the key of the record's names.
  if constexpr (edition::kDeleteKeepsPosition) at.key = MakeSciKey(rec);
  ErasePlant(fs, at.rec_no, at.key, rec);
  FlushSetFiles(fs);
  ClearFields();
  if constexpr (edition::kDeleteKeepsPosition) {
    // Onto the plant before the deleted one; when it was the first, the
    // position is lost and the plant after it is the one held.
    FindKeyAtLeast(fs.SciIndex, at.rec_no, at.key);
    StepPrevKey(fs.SciIndex, at.rec_no, at.key);
  }
}

void DeleteDialogue(FileSet& fs) {
  if (LiveRecordCount(fs.Data) <= 0) return;
  Place at;
  const Found found = FindPlant(fs, at);
  if (found == Found::kNothing) return;
  if (found == Found::kDamaged) {
    ShowAlert(kAlertIndexesDamaged);
    return;
  }
  for (;;) {
    PlantRec rec;
    if (!ShowFoundPlant(fs, at, rec)) return;
    if (Ask(kPromptDeleteThis) == kYes) DeleteShownPlant(fs, rec, at);
    const int answer = Ask(kPromptNextLastQuit);
    if (LiveRecordCount(fs.Data) == 0) {
      ShowAlert(kAlertNoMoreToDelete);
      return;
    }
    if (answer == kQuit) return;
    // KVW wraps at the ends of the index; KVG steps once, and a step off an
    // end shows the same plant again.
    constexpr bool kWrap = !edition::kDeleteKeepsPosition;
    if (!StepPlant(fs, at, answer == kNext, kWrap) && kWrap) {
      ShowAlert(kAlertIndexesDamaged);
      return;
    }
  }
}

}  // namespace

void AddRecords() {
  FileSet& fs = TheFileSet();
  OpenWindow(WindowTable[kWinAddRecord]);
  ShowLabels();
  if (DataFileFull(fs.Data)) {
    ShowAlert(kAlertFileFull);
    CloseWindow();
    return;
  }
  // The room on the disk that holds the set, which need not be the working
  // directory's.
  std::string_view directory, file;
  SplitDosName(fs.Data.name, &directory, &file);
  const double room =
      static_cast<double>(Services().files->DiskFreeAt(directory)) / kDiskBytesPerRecord;
  for (;;) {
    if (room - RecordCount(fs.Data) < kMinPlantsOfRoom && NoFreeRecord(fs.Data)) {
      ShowAlert(kAlertNoRoomOnDisk);
      break;
    }
    // The plants added by this command may have used the last record number.
    if (DataFileFull(fs.Data)) {
      ShowAlert(kAlertFileFull);
      break;
    }
    ClearFields();
    AddOnePlant(fs);
    if (Ask(kPromptContinueAdding) == kNo) break;
  }
  CloseWindow();
}

void ModifyRecords() {
  FileSet& fs = TheFileSet();
  OpenWindow(WindowTable[kWinModifyRecord]);
  ShowLabels();
  do {
    ClearFields();
    ModifyDialogue(fs);
  } while (Ask(kPromptContinueModifying) == kYes);
  CloseWindow();
}

void DeleteRecords() {
  FileSet& fs = TheFileSet();
  OpenWindow(WindowTable[kWinDeleteRecord]);
  ShowLabels();
  do {
    ClearFields();
    DeleteDialogue(fs);
  } while (Ask(kPromptContinueDeleting) == kYes);
  CloseWindow();
}

}  // namespace kv
