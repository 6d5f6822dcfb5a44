#include "print/print_record.hpp"

#include <algorithm>

#include "edition.hpp"
#include "plants/choice_catalog.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/field_table.hpp"
#include "ui/keyboard.hpp"
#include "ui/printer_ready.hpp"
#include "ui/prompt.hpp"
#include "ui/system_params.hpp"

namespace kv {

namespace {

constexpr int kCellLabelWidth = 20;
constexpr int kCellTextWidth = 15;
constexpr int kKvwNameWidth = 35;
constexpr int kKvgNameWidth = 50;
// The empty use place: KVW 10 underscores and 3 blanks after each use, KVG
// 14 and 1.
constexpr int kUseBlankWidth = kGardenLayout ? 14 : 10;
constexpr int kUseGap = kGardenLayout ? 1 : 3;

// Where the legend of the Print File window shows the break keys.
constexpr int kLegendX = 5;
constexpr int kLegendY = 4;

void PadTo(std::string& s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
}

void CriterionCell(std::string& out, const PlantRec& record, int k) {
  out += RightJustify(FieldTable[k + 3].Label.view(), kCellLabelWidth);
  out += ": ";
  const uint8_t code = record.Crit[k - 1];
  std::string text = code == 0 ? std::string(kCellTextWidth, '_') : ChoiceText(k, code).str();
  PadTo(text, kCellTextWidth);
  out += text;
  out += "  ";
}

void NameLines(std::string& out, const PlantRec& record, bool names_only) {
  const DerivedParams& codes = Derived();
  out += codes.ItalicOn.view();
  out += codes.BoldOn.view();
  if constexpr (!kGardenLayout) {
    std::string name(FieldText(record, 1));
    name += ' ';
    name += FieldText(record, 2);
    name.resize(std::min<size_t>(name.size(), kKvwNameWidth));
    PadTo(name, kKvwNameWidth);
    out += name;
    out += codes.ItalicOff.view();
    out += "     ";
    out += FieldText(record, edition::CommonNameField);
    out += codes.BoldOff.view();
    out += kLineEnd;
  } else {
    std::string name(FieldText(record, 1));
    PadTo(name, kKvgNameWidth);
    out += name;
    out += codes.ItalicOff.view();
    out += '(';
    out += FieldText(record, 3);
    out += ')';
    out += kLineEnd;
    if (names_only) out += "     ";
    out += FieldText(record, edition::CommonNameField);
    out += codes.BoldOff.view();
    out += kLineEnd;
  }
}

// Writes a prompt's question at the legend's place, clearing the rest of
// the line.
void ShowLegend(int prompt_number) {
  Screen& screen = TheScreen();
  screen.GotoXY(kLegendX, kLegendY);
  screen.Write(PromptTable[prompt_number].Text.view());
  screen.ClearToEndOfLine();
}

bool IsOrdinary(const KeyPress& key, char upper) {
  return !key.Extended && (key.Code == static_cast<uint8_t>(upper) ||
                           key.Code == static_cast<uint8_t>(upper - 'A' + 'a'));
}

}  // namespace

void SendToPrinter(std::string_view bytes) {
  if (Printer* printer = Services().printer) printer->Send(bytes);
}

std::string RightJustify(std::string_view text, int width) {
  std::string out;
  if (static_cast<int>(text.size()) < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string RecordPrintout(const PlantRec& record, bool names_only) {
  std::string out;
  NameLines(out, record, names_only);
  if (names_only) return out;

  constexpr int kLeftColumn = 12;  // criteria 1..12 left, 13..23 right
  for (int i = 1; i < kLeftColumn; ++i) {
    CriterionCell(out, record, i);
    CriterionCell(out, record, i + kLeftColumn);
    out += kLineEnd;
  }
  CriterionCell(out, record, kLeftColumn);
  out += kLineEnd;

  out += FieldTable[kFirstUseField].Label.view();
  out += ':';
  out += kLineEnd;
  for (uint8_t code : record.Uses) {
    out += code == 0 ? std::string(kUseBlankWidth, '_') : ChoiceText(kUsesCriterion, code).str();
    out.append(kUseGap, ' ');
  }
  out += kLineEnd;

  for (int k = 1; k <= edition::NoteCount; ++k) {
    out += FieldTable[kFirstNoteField + k - 1].Label.view();
    out += ": ";
    out += record.Notes[k - 1].view();
    out += kLineEnd;
  }
  out += kLineEnd;
  return out;
}

void PrintRecord(const PlantRec& record, bool names_only) {
  SendToPrinter(RecordPrintout(record, names_only));
}

bool CheckPrintBreak() {
  if (!KeyAvailable()) return false;
  const KeyPress key = ReadKeyPress();
  if (IsOrdinary(key, 'P')) {
    ShowLegend(kPromptContinueQuit);
    for (;;) {
      const KeyPress answer = ReadKeyPress();
      if (IsOrdinary(answer, 'Q')) return true;
      if (IsOrdinary(answer, 'C')) break;
    }
    ShowLegend(kPromptPauseQuit);
  } else if (IsOrdinary(key, 'Q')) {
    return true;
  }
  while (!PrinterReady(0)) {
    ShowAlert(kAlertPrinterNotResponding);
    if (AskKey(kPromptContinueQuit, kLegendX, kLegendY) == 2) return true;
    ShowLegend(kPromptPauseQuit);
  }
  return false;
}

}  // namespace kv
