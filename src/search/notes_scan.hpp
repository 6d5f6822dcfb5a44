// The notes search's scan: every record of the open data file read once from
// the disk and kept in the list when its notes hold the template's words.
//
// Template line k is looked for only in the record's note line k, as a plain
// substring (blanks included, no wildcards) with the case of a to z ignored;
// the three lines are combined with OR and an empty line matches nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "plants/plant_record.hpp"
#include "search/found_list.hpp"

namespace kv {

bool NotesMatch(const PlantRec& search_template, const PlantRec& record);

// Whether wanted occurs in text as the notes search compares them: a plain
// substring, blanks included, with the case of a to z ignored. An empty
// wanted occurs everywhere.
bool TextHolds(std::string_view text, std::string_view wanted);

// True when at least one note line of the template is not empty.
bool NotesTemplateHasText(const PlantRec& search_template);

// Appends the matching records to list (record numbers only) and counts
// them, with the progress meter in the progress window. In KVW the meter's
// pointer shows character 1 at a plant that matched and 25 at every other
// step, and the pointer character stays 25 afterwards.
void ScanNotes(const PlantRec& search_template, FoundList& list, int32_t& count);

}  // namespace kv
