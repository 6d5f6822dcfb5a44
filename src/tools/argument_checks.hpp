// What the tool checks of its file arguments before it does any work: each
// check answers an empty string when the argument will do, or a sentence that
// says what is wrong with it ("no such directory: plants"), which the tool
// prints before it ends with status 1. A command thus never starts on an
// argument that would stop it half way with the engine's report.
//
// A set is named as on the command line, without extension and with its
// directory in front; the data extension has been taken off already.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// What a command does with a set it names.
enum class SetUse {
  kChange,  // rebuild, merge's OLD sets: opened for reading and writing
  kRead,    // export, info: opened for reading only
};

// A set that must be there: its directory, its data file (or the other
// edition's, which this tool cannot read), and whether it opens as the
// command will open it; a set that another program holds is said to be in
// use. with_indexes: the command needs both index files too.
std::string CheckExistingSet(std::string_view set, bool with_indexes, SetUse use);

// The index files of set that a rebuild replaces: each one there must be a
// file that may be replaced (no link, not read-only, not in use).
std::string CheckIndexesToReplace(std::string_view set);

// A set that is to be made: a name the programs can list, a directory that
// is there and may be written in, no set of that name already, and no index
// file of that name that may not be replaced.
std::string CheckNewSet(std::string_view set);

// A text file to be read (import's TEXT).
std::string CheckTextToRead(std::string_view text);

// A text file to be written (export's SET.txt or SET.csv): a directory that
// takes new files, and no file of that name (in any case) unless force,
// when it must be one that may be replaced.
std::string CheckTextToWrite(std::string_view text, bool force);

}  // namespace kv
