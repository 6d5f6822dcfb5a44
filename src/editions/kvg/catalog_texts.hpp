// The catalog entries in which KVG differs from KVW.
//
// Both edition folders have a header of this name with the same names; the
// shared catalog takes these entries and spells out all the others itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv::edition {

// Alert 11, refused choice of a use already chosen.
inline constexpr std::string_view kDuplicateUseAlert =
    "Duplicate use has been selected. Please choose another garden use.";
// Alert 14, the data file has no room for another record.
inline constexpr std::string_view kFileFullAlert =
    "Sorry, file is full and cannot add on any more records. Exiting Add to List.";
// Alert 24, too little memory to load the criteria list.
inline constexpr std::string_view kInsufficientMemoryAlert =
    "Insufficient memory. Sorry, Search by Criteria not permitted.";

// Short text 17, the prompt for the file set merged from.
inline constexpr std::string_view kOldFileToMergeFromText = "Old file to merge from:";
// Short text 29, the label of the criteria search's status line (empty when
// the edition shows none).
inline constexpr std::string_view kSearchStatusText = "SEARCH STATUS: ";

// Bottom row of the Search by Criteria window's frame.
inline constexpr int16_t kSearchCriteriaWindowBottom = 25;

// The companion tool's example of find, in this edition's labels and choices:
// what a designer asks, then the command that asks it.
inline constexpr std::string_view kFindExampleQuestion =
    "perennials for zones 4 to 6, part shade, blue or violet flowers, not prone to disease";
inline constexpr std::string_view kFindExampleCommand =
    "find plants/ALL --where type=perennial --where zone=4..6 \\\n"
    "      --where 'light=half sun,light shade,half-full' \\\n"
    "      --where 'flower color=blue,blue-violet,violet' \\\n"
    "      --where 'disease!=susceptible'";

}  // namespace kv::edition
