// The criteria search's lists: the full list of every live record's codes,
// the template test and the narrowing of one list into another.
//
// A template entry of 0 accepts every value; the criteria are combined with
// AND; a chosen use (the template's first use place) is found in any of the
// plant's five use places. A plant's own 0 ("No Choice") is matched only by
// a template 0.
#pragma once

#include <cstdint>

#include "plants/plant_record.hpp"
#include "search/found_list.hpp"

namespace kv {

// Reads every live record of the open data file into list (record number,
// criterion and use codes), with the progress meter in the progress window.
// Returns the number loaded.
int16_t LoadCriteriaList(FoundList& list);

bool TemplateMatches(const FoundNode& node, const PlantRec& search_template);

// True when the template holds any choice at all.
bool TemplateHasChoice(const PlantRec& search_template);

// Appends to the empty list into the nodes of from that match, showing the
// running count as it grows (KVW on the first row, KVG in the status line).
void NarrowList(const PlantRec& search_template, const FoundList& from, FoundList& into,
                int16_t& count);

}  // namespace kv
