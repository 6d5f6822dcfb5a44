/*
 * Builds the printed form of a record as one string and sends it in a single call. RecordPrintout
 * puts the names first and then, for the complete form, the criteria in two columns, the uses and
 * the notes. Empty entries become underscores or bare labels instead of being left out, so the
 * number of line ends does not depend on the plant and a page can hold a fixed number of records.
 */
#include "print/print_record.hpp"

#include <algorithm>

#include "edition.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/form_layout.hpp"
#include "print/printer_stream.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"

namespace kv {

namespace {

constexpr int kCellLabelWidth = 20;
constexpr int kCellTextWidth = 15;

void PadTo(std::string& s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
}

// k counts from 1: criterion 1 has its code in Crit[0] and its label in FieldTable[4]. PadTo only
// lengthens, so a choice text of 6 characters gets 9 blanks and one over 15 is printed in full.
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
  std::string name = ScientificName(record);
  // The min is needed because resize would fill a shorter name with zero bytes; PadTo fills it
  // with blanks instead.
  name.resize(std::min<size_t>(name.size(), edition::kPrintSciNameWidth));
  PadTo(name, edition::kPrintSciNameWidth);
  out += codes.ItalicOn.view();
  out += codes.BoldOn.view();
  out += name;
  out += codes.ItalicOff.view();
  if constexpr (edition::kPrintNamesOnTwoLines) {
    out += '(';
    out += FieldText(record, 3);  // the family
    out += ')';
    out += kLineEnd;
    if (names_only) out += "     ";
  } else {
    out += "     ";
  }
  out += FieldText(record, edition::CommonNameField);
  // Bold lasts until after the common name. The found list's page heading leaves bold on and
  // relies on this line to end it.
  out += codes.BoldOff.view();
  out += kLineEnd;
}

}  // namespace

std::string RecordPrintout(const PlantRec& record, bool names_only) {
  std::string out;
  NameLines(out, record, names_only);
  if (names_only) return out;

  constexpr int kLeftColumn = 12;  // criteria 1..12 left, 13..23 right
  // Row i pairs criterion i with i + 12, so row 3 shows 3 and 15; criterion 12 has no partner and
  // follows alone.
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
    out += code == 0 ? std::string(edition::kPrintEmptyUseWidth, '_')
                     : ChoiceText(kUsesCriterion, code).str();
    out.append(edition::kPrintUseGap, ' ');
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

bool PrintRecord(const PlantRec& record, bool names_only, const PrinterQuestion& ask) {
  return SendToPrinter(RecordPrintout(record, names_only), ask);
}

}  // namespace kv
