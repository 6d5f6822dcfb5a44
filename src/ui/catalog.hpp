// The catalogs of fixed texts: numbered alerts, single-key prompts, short
// texts, and the table of screen windows.
//
// Commands never spell out a message: they show catalog entry n. The user
// sees alert numbers, so the numbering is part of the interface. The tables
// are filled once at start-up (BuildCatalogs) and read-only afterwards, except
// that the window table takes its colours from the system parameters
// (SetWindowTable), the Help window takes each help page's title, and the
// Choices window's right and bottom edges are set before each use.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pstr.hpp"
#include "ui/window.hpp"

namespace kv {

using AlertNo = int16_t;

struct AlertEntry {
  AlertNo Number = 0;
  PStr<120> Text;
};

struct PromptSpec {
  PStr<70> Text;  // the question, shown with "?" after it
  PStr<5> Keys;   // accepted keys in capitals; answer k is Keys[k-1]
};

inline constexpr int kAlertCount = 41;
inline constexpr int kPromptCount = 18;
inline constexpr int kMiscTextCount = 48;
inline constexpr int kWindowCount = 18;

// Entry n of each table is element n; element 0 is unused.
extern std::array<AlertEntry, kAlertCount + 1> AlertTable;
extern std::array<PromptSpec, kPromptCount + 1> PromptTable;
extern std::array<PStr<40>, kMiscTextCount + 1> MiscTexts;
extern std::array<WindowBox, kWindowCount + 1> WindowTable;

// Fills the alert, prompt and text tables and the window titles and geometry.
void BuildCatalogs();
// Copies the colours of the system parameters into the window table.
void SetWindowTable();

// Alert numbers.
inline constexpr AlertNo kAlertNoSpaceForNewFile = 1;
inline constexpr AlertNo kAlertCreateComIndex = 2;
inline constexpr AlertNo kAlertCreateSciIndex = 3;
inline constexpr AlertNo kAlertCreateDataFile = 4;
inline constexpr AlertNo kAlertOpenComIndex = 5;
inline constexpr AlertNo kAlertOpenSciIndex = 6;
inline constexpr AlertNo kAlertOpenDataFile = 7;
inline constexpr AlertNo kAlertPrinterNotResponding = 8;
inline constexpr AlertNo kAlertNoPrinter = 9;
inline constexpr AlertNo kAlertChoiceNotInList = 10;
inline constexpr AlertNo kAlertDuplicateUse = 11;
inline constexpr AlertNo kAlertNamesBlank = 12;
inline constexpr AlertNo kAlertPlantExists = 13;
inline constexpr AlertNo kAlertFileFull = 14;
inline constexpr AlertNo kAlertNoRoomOnDisk = 15;
inline constexpr AlertNo kAlertNoMoreToDelete = 16;
inline constexpr AlertNo kAlertNoPrinter2 = 17;
inline constexpr AlertNo kAlertListAddition = 18;
inline constexpr AlertNo kAlertListDeletion = 19;
inline constexpr AlertNo kAlertNumberNotInList = 20;
inline constexpr AlertNo kAlertNothingFound = 21;
inline constexpr AlertNo kAlertTooManyToPrint = 22;
inline constexpr AlertNo kAlertFoundListEmpty = 23;
inline constexpr AlertNo kAlertInsufficientMemory = 24;
inline constexpr AlertNo kAlertLeavingClearsList = 25;
inline constexpr AlertNo kAlertFileSetMissing = 26;
inline constexpr AlertNo kAlertFileSetExists = 27;
inline constexpr AlertNo kAlertDuplicatesDeleted = 28;
inline constexpr AlertNo kAlertProblemsOpeningData = 29;
inline constexpr AlertNo kAlertMergeWithItself = 30;
inline constexpr AlertNo kAlertImportRecord = 31;
inline constexpr AlertNo kAlertProblemsOpeningImport = 32;
inline constexpr AlertNo kAlertNoSpaceForExport = 33;
inline constexpr AlertNo kAlertNotAvailable = 34;
// The scientific-name index holds no key for the live records of the data file.
inline constexpr AlertNo kAlertIndexesDamaged = 35;
// Shown with the count in front: plants an import or merge could not number.
inline constexpr AlertNo kAlertRecordsLeftOut = 36;
// A file of the set is locked: another program (or this one) has the set open.
inline constexpr AlertNo kAlertSetInUse = 37;
// Shown after alert 28 with the name of the text file that keeps the
// duplicates written after it.
inline constexpr AlertNo kAlertDuplicatesSaved = 38;
// Shown with the count in front: duplicates the rebuild could not save, so
// did not free.
inline constexpr AlertNo kAlertDuplicatesKept = 39;
// Shown with the count in front: records without names, left out of the
// indexes.
inline constexpr AlertNo kAlertRecordsWithoutNames = 40;
// The part of a record at the end of a data file that holds the most records
// it may.
inline constexpr AlertNo kAlertPartialRecordLeft = 41;

// Prompt numbers.
inline constexpr int kPromptBrowse = 1;  // N)ext Record, L)ast Record, P)rint Record, Q)uit Search
inline constexpr int kPromptContinueSearching = 2;
inline constexpr int kPromptFoundListDisplay = 3;  // N)ext Record, P)rint Record, Q)uit Display
inline constexpr int kPromptCriteria = 4;          // C)ontinue, R)estart, D)isplay, P)rint, Q)uit
inline constexpr int kPromptPrintForm = 5;         // Make a selection (C,N,A)
inline constexpr int kPromptIsThisCorrect = 6;
inline constexpr int kPromptContinueAdding = 7;
inline constexpr int kPromptModifyThis = 8;
inline constexpr int kPromptNextLastQuit = 9;
inline constexpr int kPromptSearchOrQuitModify = 10;
inline constexpr int kPromptContinueModifying = 11;
inline constexpr int kPromptDeleteThis = 12;
inline constexpr int kPromptContinueDeleting = 13;
inline constexpr int kPromptExportForm = 14;  // Make a selection (C,F,N,A)
inline constexpr int kPromptPauseQuit = 15;
inline constexpr int kPromptContinueQuit = 16;
inline constexpr int kPromptNotes = 17;  // R)estart, D)isplay, P)rint, Q)uit
// Shown with the text file's name in front: "OAKS.TXT exists. Replace it (Y/N)".
inline constexpr int kPromptReplaceText = 18;

// Window numbers.
inline constexpr int kWinAlert = 1;
inline constexpr int kWinHelp = 2;
inline constexpr int kWinNewFile = 3;
inline constexpr int kWinOpenFile = 4;
inline constexpr int kWinPrintFile = 5;
inline constexpr int kWinChoices = 6;
inline constexpr int kWinAddRecord = 7;
inline constexpr int kWinModifyRecord = 8;
inline constexpr int kWinDeleteRecord = 9;
inline constexpr int kWinSearchSci = 10;
inline constexpr int kWinSearchCom = 11;
inline constexpr int kWinSearchCriteria = 12;
inline constexpr int kWinSearchNotes = 13;
inline constexpr int kWinFileInfo = 14;
inline constexpr int kWinProgress = 15;
inline constexpr int kWinIntroduction = 16;
inline constexpr int kWinExportFile = 17;
inline constexpr int kWinSystemParams = 18;

// Numbers of the short texts.
namespace misc {
inline constexpr int kNewFileToCreate = 1;
inline constexpr int kFileToOpen = 2;
inline constexpr int kFullName = 3;
inline constexpr int kPage = 4;
inline constexpr int kChooseReportForm = 5;
inline constexpr int kDuringPrinting = 6;
inline constexpr int kAfterRecordPrinted = 7;
inline constexpr int kPressAnyKey = 8;
inline constexpr int kCurrentFiles = 9;
inline constexpr int kRebuilding = 10;
inline constexpr int kAlertNumber = 11;
inline constexpr int kMerging = 12;
inline constexpr int kErrorReadingDefaults = 13;
inline constexpr int kUsingStandardDefaults = 14;
inline constexpr int kNewFileToMergeInto = 16;
inline constexpr int kOldFileToMergeFrom = 17;
inline constexpr int kImporting = 18;
inline constexpr int kNewFileToImportInto = 20;
inline constexpr int kFileToImportFrom = 21;
inline constexpr int kExporting = 22;
inline constexpr int kFileToExport = 24;
inline constexpr int kChooseExportForm = 25;
inline constexpr int kFileToRebuild = 26;
inline constexpr int kLoadingList = 27;
inline constexpr int kSearchStatus = 29;  // KVG only
inline constexpr int kPlantsSelectedDisplay = 30;
inline constexpr int kCriteriaTemplate = 31;
inline constexpr int kCriteriaPlants = 32;
inline constexpr int kPlantsSelectedPrint = 33;
inline constexpr int kPlantsInFile = 34;
inline constexpr int kPlantsFound = 35;
inline constexpr int kEscToCancel = 36;
inline constexpr int kEscOrCtrlZ = 37;
inline constexpr int kChoiceByNumber = 38;
inline constexpr int kPrintoutOfFile = 39;
inline constexpr int kCodedRecords = 40;
inline constexpr int kDescriptiveRecords = 41;
inline constexpr int kNamesOnly = 42;
inline constexpr int kAbort = 43;
inline constexpr int kCompleteRecords = 44;
inline constexpr int kNotesFoundHeading = 45;
inline constexpr int kNotesTemplate = 46;
inline constexpr int kNotesPlants = 47;
inline constexpr int kHeaderDamaged = 48;  // File Info, in place of the counts of a bad header
}  // namespace misc

}  // namespace kv
