// The whole-set checker: everything that makes a file set consistent,
// checked without stopping at damage and without writing a byte (the files
// are opened for reading only, so a set on a read-only disk is checked too).
//
//   - the data file: a whole number of records, the header's record count of
//     the last close matching the file (else it was not closed properly);
//   - its free chain: in range, no loop, no record in use on it, as long as
//     FreeCount says, holding every free record (free_chain.hpp);
//   - both index trees by the engine's checker (CheckIndexTree);
//   - every live record filed under both its keys, and every key naming a
//     live record whose own key it is.
//
// Every problem found is one line of the answer; an empty answer is a sound
// set. The cure for any of them is the index rebuild.
#pragma once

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

// Checks the set name (data location and name, no extension). Each line
// names the file it concerns. stop, when given, says whether a file could
// not be opened at all.
std::vector<std::string> CheckFileSet(std::string_view name, SetCheckStop* stop = nullptr);

// Ends the line of a file that exists but could not be opened: another
// program holds it, or it may not be read.
inline constexpr std::string_view kFileHeldText = ": in use by another program";
inline constexpr std::string_view kFileDeniedText =
    ": cannot be opened (no permission to read it, or not a file but a link or a directory)";

}  // namespace kv
