// The criteria search: every live record's codes loaded into memory once per
// command, then one dialogue after another over that full list. The user
// fills a template of criteria on the record form; each search keeps the
// plants of the current list that agree with it, so C)ontinue narrows the
// previous result step by step, D)isplay and P)rint hand the result to the
// found list, R)estart starts again from the whole file.
//
// Esc while the template is edited cancels that edit: the template goes back
// to what it was and no search is made.
#pragma once

#include <cstdint>

#include "plants/plant_record.hpp"
#include "search/found_list.hpp"

namespace kv {

// The counts and the template on the search window: KVW on the first row,
// KVG in the status line at row 22.
void ShowSearchStatus(const PlantRec& search_template, int16_t loaded, int16_t found);

// The first-row counts line, shared with the notes search.
void ShowCountsOnFirstRow(int32_t in_file, int32_t found);

// One dialogue over the full list, from an empty template to Q.
void CriteriaDialogue(const FoundList& full, int16_t loaded);

// The Search menu's Criteria command.
void SearchByCriteria();

}  // namespace kv
