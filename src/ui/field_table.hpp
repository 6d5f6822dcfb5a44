// The field-layout table: where each field of the program's two forms stands
// on its screen, with its label.
//
// Entries 1..kFormFieldCount are the fields of the record form, which the
// plants layer lays out (plants/form_layout.hpp says what each one holds);
// entry kParamFieldBase + n is system parameter n (1..edition::ParamCount) on
// the System Parameters screen. Element 0 is unused. Columns and rows count
// from 1 at the top left of the current window's interior. The table is
// filled once at start-up and read only afterwards.
#pragma once

#include <array>
#include <cstdint>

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

// The record form's entries.
inline constexpr int kFormFieldCount = 34;

// System parameter n is FieldTable[kParamFieldBase + n].
inline constexpr int kParamFieldBase = kFormFieldCount;

extern std::array<FieldEntry, kFormFieldCount + edition::ParamCount + 1> FieldTable;

// Empties the System Parameters entries, ready to be filled.
void ClearParamLayout();

}  // namespace kv
