#include "exchange/exchange_commands.hpp"

#include <memory>
#include <string>

#include "edition.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange/merge.hpp"
#include "exchange/rebuild.hpp"
#include "plants/file_set.hpp"
#include "platform/dos_names.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "platform/text_files.hpp"
#include "ui/catalog.hpp"
#include "ui/file_prompt.hpp"
#include "ui/prompt.hpp"
#include "ui/strings.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

std::string SetPattern() { return "*" + std::string(edition::DataExt); }

// Whether the export may write the text file of set name: yes when there is
// none, whatever its case; otherwise the user is asked, with the file named
// as the set is ("OAKS.TXT exists. Replace it (Y/N)?"), for it may be the
// text the set was imported from.
bool MayWriteExportText(std::string_view name, ExportForm form) {
  if (Services().files->FindFiles(ExportFileName(name, form)).empty()) return true;
  std::string_view directory, base;
  SplitDosName(name, &directory, &base);
  PromptSpec question = PromptTable[kPromptReplaceText];
  question.Text = UpperCase(ExportFileName(base, form)) + question.Text.str();
  uint8_t answer = 0;
  AskKey(question, answer, 3, 9);
  return answer == 1;
}

}  // namespace

void RebuildCommand() {
  PStr<80> name;
  if (!AskExistingFileName(name, MiscTexts[misc::kFileToRebuild].view(), SetPattern())) return;
  RebuildIndexes(name.view(), ScreenReport());
}

// Runs the part of a command that fills the new set base, once its data file
// is made. A hang-up or a stop signal is acted on at the next key wait (an
// alert, a prompt for the next old set): when it ends the program there,
// the set, which would be left without its indexes, is removed.
template <typename Work>
void FillNewSet(std::string_view base, const bool& created, Work work) {
  try {
    work();
  } catch (const ProgramHalt& halt) {
    if (halt.status == kExitHangup && created) RemoveSetFiles(TheFileSet(), base);
    throw;
  }
}

// Both names are asked for and the text opened before the new set is made:
// a cancelled prompt or a text that will not open makes nothing.
void ImportFile() {
  ExchangeReport& report = ScreenReport();
  PStr<80> name;
  if (!AskNewFileName(name, MiscTexts[misc::kNewFileToImportInto].view(), SetPattern())) return;
  PStr<80> text_name;
  if (!AskExistingFileName(text_name, MiscTexts[misc::kFileToImportFrom].view(), "*.TXT")) return;
  ImportResult result;
  std::unique_ptr<TextReader> text;
  if (!OpenImportText(std::string(text_name.view()) + ".TXT", report, result, &text)) return;
  if (!CreateImportSet(name.view(), report, result)) return;
  const bool created = true;
  FillNewSet(name.view(), created, [&] {
    ImportText(*text, report, result);
    FinishImport(name.view(), report, result);
  });
}

void ExportFile() {
  ExchangeReport& report = ScreenReport();
  OpenWindow(WindowTable[kWinExportFile]);
  PStr<80> name;
  if (!AskExistingFileName(name, MiscTexts[misc::kFileToExport].view(), SetPattern())) {
    CloseWindow();
    return;
  }
  if (!OpenSetForExport(name.view(), report)) {
    CloseWindow();
    return;
  }
  Screen& screen = TheScreen();
  screen.GotoXY(2, 2);
  screen.Write(MiscTexts[misc::kChooseExportForm].view());
  for (int i = 0; i < 4; ++i) {
    screen.GotoXY(5, 4 + i);
    screen.Write(MiscTexts[misc::kCodedRecords + i].view());
  }
  constexpr ExportForm kForms[] = {ExportForm::kCoded, ExportForm::kDescriptive,
                                   ExportForm::kNamesOnly};
  const int choice = AskKey(kPromptExportForm, 3, 9);
  if (choice >= 1 && choice <= 3 && MayWriteExportText(name.view(), kForms[choice - 1])) {
    ExportResult result;
    WriteExportIfRoom(name.view(), kForms[choice - 1], report, result);
  }
  CloseSetFiles(TheFileSet());
  CloseWindow();
}

void MergeFiles() {
  ExchangeReport& report = ScreenReport();
  PStr<80> new_name;
  if (!AskNewFileName(new_name, MiscTexts[misc::kNewFileToMergeInto].view(), SetPattern())) return;
  // The new set is made when the first old set has opened.
  MergeResult result;
  FillNewSet(new_name.view(), result.created, [&] {
    for (;;) {
      PStr<80> old_name;
      if (!AskExistingFileName(old_name, MiscTexts[misc::kOldFileToMergeFrom].view(), SetPattern()))
        break;
      MergeOldSet(new_name.view(), old_name.view(), report, result);
      if (result.failure != 0) return;  // the new set could not be made
    }
    FinishMerge(new_name.view(), report, result);
  });
}

}  // namespace kv
