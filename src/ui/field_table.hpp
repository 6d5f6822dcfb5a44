// The field-layout table: where each field of the record form and each line
// of the System Parameters screen stands, with its label.
//
// Entries 1..34 are the record form (filled by FillFormLayout from the
// edition's labels and positions); entry kFormFieldCount + n is system
// parameter n (1..edition::ParamCount) on the System Parameters screen.
// Element 0 is unused. Columns and rows count from 1 at the top left of the
// current window's interior. The table is filled once at start-up and read
// only afterwards.
//
// Record form fields:
//    1..3   the edition's name fields
//    4..26  criteria 1..23, left column 4..15, right column 16..26
//   27..31  the five use slots of criterion 24; only 27 has a label
//   32..34  the three note lines
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "edition.hpp"
#include "platform/pstr.hpp"

namespace kv {

struct FieldEntry {
  PStr<20> Label;
  int16_t LabelX = 0;  // 0: the field has no label
  int16_t LabelY = 0;
  int16_t FieldX = 0;
  int16_t FieldY = 0;
  int16_t Width = 0;
};

inline constexpr int kFormFieldCount = 34;
inline constexpr int kFirstCritField = 4;
inline constexpr int kLastCritField = 26;
inline constexpr int kFirstUseField = 27;
inline constexpr int kLastUseField = 31;
inline constexpr int kFirstNoteField = 32;
inline constexpr int kLastNoteField = 34;

// System parameter n is FieldTable[kParamFieldBase + n].
inline constexpr int kParamFieldBase = kFormFieldCount;

extern std::array<FieldEntry, kFormFieldCount + edition::ParamCount + 1> FieldTable;

// Fills entries 1..34 with the record form's labels and positions.
void FillFormLayout();
// Empties the System Parameters entries, ready to be filled.
void ClearParamLayout();

// A form label as the form draws it: a criterion's label (fields 4..26)
// right-justified in 19 columns, any other label as it is, then ":". Empty
// for a field without a label or outside 1..34.
std::string ShownLabel(int f);

}  // namespace kv
