// The whole-set checker: everything that makes a file set consistent,
// checked without stopping at damage and without writing a byte (the files
// are opened for reading only, so a set on a read-only disk is checked too).
//
//   - the data file: a whole number of records, the header's record count of
//     the last close matching the file (else it was not closed properly);
//   - its free chain: in range, no loop, no record in use on it, as long as
//     FreeCount says, holding every free record (free_chain.hpp);
//   - its records, as the rebuild files them (record_survey.hpp): records of
//     one scientific name, with the one a rebuild keeps; records without
//     names; codes beyond their choice lists;
//   - both index trees by the engine's checker (CheckIndexTree);
//   - every plant filed under both its keys, and every key naming a plant
//     whose own key it is.
//
// Every problem found is one line of the answer; an empty answer is a sound
// set. The index rebuild cures most of them, and the answer counts those it
// does not: codes beyond their lists, records without names, records that
// cannot be read, and files too short or too long to be opened at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Why a check could not look at the whole set. A rebuild cures neither.
enum class SetCheckStop {
  kNone,
  kNoDataFile,  // there is no set of that name
  kFileHeld,    // another program has a file open, or it may not be read
};

struct SetCheckResult {
  std::vector<std::string> problems;  // one line each, naming the file it concerns
  int32_t not_mended = 0;             // of them, the lines a rebuild leaves as they are
  SetCheckStop stop = SetCheckStop::kNone;
};

// Checks the set name (data location and name, no extension). The texts of
// its records (names, keys) appear in the lines in UTF-8 when utf8 is set,
// else in ASCII with '?' for every other byte (Cp437ForTerminal).
SetCheckResult CheckSet(std::string_view name, bool utf8 = true);

// The problems alone; stop, when given, says whether a file could not be
// opened at all.
std::vector<std::string> CheckFileSet(std::string_view name, SetCheckStop* stop = nullptr);

// Ends the line of a file that exists but could not be opened: another
// program holds it, or it may not be read.
inline constexpr std::string_view kFileHeldText = ": in use by another program";
inline constexpr std::string_view kFileDeniedText =
    ": cannot be opened (no permission to read it, or not a file but a link or a directory)";

}  // namespace kv
