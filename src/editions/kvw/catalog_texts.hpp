// The catalog entries in which KVW differs from KVG.
//
// Both edition folders have a header of this name with the same names; the
// shared catalog takes these entries and spells out all the others itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv::edition {

// Alert 11, refused choice of a use already chosen.
inline constexpr std::string_view kDuplicateUseAlert =
    "Duplicate use has been selected. Please choose another landscape use.";
// Alert 14, the data file has no room for another record.
inline constexpr std::string_view kFileFullAlert =
    "Sorry, File is full and cannot add on any more records. Exiting Add to List.";
// Alert 24, too little memory to load the criteria list.
inline constexpr std::string_view kInsufficientMemoryAlert =
    "Insufficient memory. Sorry, search by Criteria not permitted.";

// Short text 17, the prompt for the file set merged from.
inline constexpr std::string_view kOldFileToMergeFromText = "Old File to merge from:";
// Short text 29, the label of the criteria search's status line (empty when
// the edition shows none).
inline constexpr std::string_view kSearchStatusText = "";

// Bottom row of the Search by Criteria window's frame.
inline constexpr int16_t kSearchCriteriaWindowBottom = 24;

// The companion tool's example of find, in this edition's labels and choices:
// what a designer asks, then the command that asks it. KVW has no criterion
// for deer; Insect Problems is the nearest.
inline constexpr std::string_view kFindExampleQuestion =
    "shrubs for zone 5, part shade, white or pink flowers, few insect problems";
inline constexpr std::string_view kFindExampleCommand =
    "find plants/ALL --where class=shrub --where zone=1..5 \\\n"
    "      --where 'light=half sun,light shade' \\\n"
    "      --where 'flower color=white,off white,light pink,dark pink' \\\n"
    "      --where 'insect!=susceptible'";

}  // namespace kv::edition
