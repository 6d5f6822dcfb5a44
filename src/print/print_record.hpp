// The printed form of one plant record, which every printout uses.
//
// A complete record takes 19 lines in KVW and 20 in KVG:
//
//   name line(s)            italic and bold codes around the names
//   11 lines of two criterion cells (criteria 1..11 with 13..23), then 12
//   the use label and ":", then the five use places on one line
//   the three note lines, then one empty line
//
// A criterion cell is 39 columns: the criterion's label right-justified in
// 20, ": ", the choice text padded to 15 (15 underscores for no choice), and
// 2 blanks. A names-only record is the name line alone (KVG: two lines).
#pragma once

#include <string>

#include "plants/plant_record.hpp"
#include "print/printer_stream.hpp"

namespace kv {

// The bytes of one record in the complete or names-only form.
std::string RecordPrintout(const PlantRec& record, bool names_only);
// Sends RecordPrintout to the printer, asking at the place given while the
// printer does not take it all (printer_stream.hpp). False when the user
// gave the printout up.
bool PrintRecord(const PlantRec& record, bool names_only,
                 const PrinterQuestion& ask = kPrintWindowLegend);

}  // namespace kv
