// Reading one plant from a line of coded tab-delimited text.
//
// The coded form has 34 fields separated by single tabs: the three name
// fields, the codes of criteria 1 to 23, the codes of the five use slots, and
// the three note lines; the line ends with CR LF, LF or CR alone. A plant is
// one line: a field ends at a tab or at the line's end, and the fields a
// short line lacks are empty (an empty criterion is not a number), so no
// field ever holds a line end and no plant runs on into the next line. Note 3
// is the rest of the line. A line with nothing on it holds no plant.
//
// The text is outside input: every field is cut to its room, every code is
// checked, and a field without a tab ends at the end of the file, so no text
// can make the parser read past its end, loop, or hold more than one short
// field in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plants/plant_record.hpp"
#include "platform/text_files.hpp"

namespace kv {

// The longest field text kept; the rest of a longer field is read and dropped.
inline constexpr size_t kMaxTabField = 255;

// A field as a decimal integer: leading blanks, then an optional sign, then
// one or more digits and nothing else, within -32,768 to 32,767. Nothing for
// an empty field or any other text.
std::optional<int16_t> ImportNumber(std::string_view field);

struct ImportLineResult {
  bool ok = true;  // false: a criterion field was not a number
};

// Reads the next line's plant into record, and the line's end. On a
// criterion that is not a number it stops there with result.ok false, having
// skipped the rest of the line; the names and the criteria read so far stay
// in the record. A criterion outside its choice list is stored as 0; a use
// slot keeps the low 8 bits of its number (0 when it is not a number).
ImportLineResult ParseImportLine(TextReader& f, PlantRec& record);

}  // namespace kv
