// The outputs of the companion tool's find: the plants found, as a table for
// a person, as CSV (the export's columns), as JSON, or as names alone.
//
// Every text is the record's code page 437 shown in UTF-8. The table has the
// names and the criteria that the conditions named, each column as wide as
// its widest entry; when that is wider than the terminal, the widest columns
// give way, down to a floor, and entries cut short end in "…". The JSON form
// is an array of objects keyed by the form's labels, one plant a line: names
// and notes as strings, a criterion as its code and text, the uses as an
// array of those.
#pragma once

#include <ostream>
#include <span>
#include <vector>

#include "search/plant_query.hpp"

namespace kv {

inline constexpr int kNarrowestColumn = 6;

// columns 0: no limit. criteria: the form fields (4..27) shown after the
// names.
void WriteFoundTable(std::ostream& out, std::span<const FoundPlant> plants,
                     std::span<const int> criteria, int columns);
void WriteFoundCsv(std::ostream& out, std::span<const FoundPlant> plants);
void WriteFoundJson(std::ostream& out, std::span<const FoundPlant> plants);
void WriteFoundNames(std::ostream& out, std::span<const FoundPlant> plants);

}  // namespace kv
