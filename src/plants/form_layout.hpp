// The record form's layout: where each of its 34 fields and their labels
// stand in a record window.
//
// The places go into entries 1..34 of the field-layout table (ui/field_table)
// at start-up, with the edition's labels; what each field holds is told in
// plant_record.hpp:
//    1..3   the edition's name fields, placed by the edition
//    4..26  criteria 1..23: 4..15 in the left column, 16..26 in the right
//   27..31  the five use slots of criterion 24, on one row; only 27 has a label
//   32..34  the three note lines
#pragma once

#include <string>

#include "plants/plant_record.hpp"
#include "ui/field_table.hpp"

namespace kv {

// Fills entries 1..34 of the field-layout table with the record form's
// labels and positions.
void FillFormLayout();

// A form label as the form draws it: a criterion's label (fields 4..26)
// right-justified in 19 columns, any other label as it is, then ":". Empty
// for a field without a label or outside 1..34.
std::string ShownLabel(int f);

}  // namespace kv
