// The printed form of one plant record, the printer stream it goes out on,
// and the printing break that lets the user pause or stop a printout.
//
// Every printout is plain text lines ending in CR LF, with the printer code
// strings of the system parameters around the names (italic) and the headings
// (bold), and a form feed (character 12) between pages. A complete record
// takes 19 lines in KVW and 20 in KVG:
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
#include <string_view>

#include "edition.hpp"
#include "plants/plant_record.hpp"

namespace kv {

// The two editions lay out their printouts and search screens differently:
// KVG, whose scientific name is one field, prints it on a line of its own
// with the family and the common name below, pads its page labels to 15
// columns, ends its page breaks with a line end, and shows the search counts
// in a status line at the foot of the form. KVW is the other layout.
inline constexpr bool kGardenLayout = edition::SciNameFieldCount == 1;

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr char kFormFeed = '\f';

// Sends bytes to the installed printer; nothing when none is installed.
void SendToPrinter(std::string_view bytes);

// text right-justified in a field of width columns (longer text as it is).
std::string RightJustify(std::string_view text, int width);

// The bytes of one record in the complete or names-only form.
std::string RecordPrintout(const PlantRec& record, bool names_only);
// Sends RecordPrintout to the printer.
void PrintRecord(const PlantRec& record, bool names_only);

// The printing break, called after each record while the Print File window
// shows its key legend. A waiting P pauses until C or Q; Q stops. After any
// key the printer is tested: while it does not respond, alert 8 asks to
// continue (C) or quit (Q). True when the printout is to stop.
bool CheckPrintBreak();

}  // namespace kv
