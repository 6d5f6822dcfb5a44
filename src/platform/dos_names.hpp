// DOS names on a Linux file system: the mapping of a DOS name to a path, and
// the DOS rules of 8.3 names and wildcard patterns.
//
// Drive C: is the root of the file system and the current drive; no other
// drive exists. A leading "C:" is dropped, "\" (or "/") separates the
// components, and a name without a leading separator is relative to the
// working directory. Each component that exists is matched exactly first,
// then without regard to case (ASCII letters), so OAKS.DAT finds oaks.dat as
// it would on DOS; a component that does not exist keeps the spelling given,
// so a new file takes the name as given. The mapping is literal: "." and ".."
// keep their usual meaning, and nothing in a name is interpreted further.
//
// The unit does no I/O of its own: it asks a DirectoryLookup, so that it can
// be tried against a table of directory trees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// What the mapping needs to know about the directories it passes through.
class DirectoryLookup {
 public:
  virtual ~DirectoryLookup() = default;
  // True when an entry of exactly this path exists (a dangling link counts).
  virtual bool Exists(const std::string& path) = 0;
  // The names in the directory, in its own order, without "." and "..";
  // empty when it cannot be read.
  virtual std::vector<std::string> Entries(const std::string& directory) = 0;
};

// Maps a DOS name to a Linux path. Answers io::kOk with the path, or
// io::kNotFound for a drive other than C: or a name holding a NUL character
// (which a system call would cut short). An empty name, or "C:", is ".".
int MapDosName(std::string_view dos_name, DirectoryLookup& lookup, std::string* path);

// Splits a DOS pattern or name into its directory part (up to and including
// the last separator, or the drive) and its last component:
// "C:\PLANTS\*.DAT" gives "C:\PLANTS\" and "*.DAT"; "C:*.DAT" gives "C:" and
// "*.DAT"; "\PLANTS" gives "\" and "PLANTS".
void SplitDosName(std::string_view dos_name, std::string_view* directory, std::string_view* last);

// True for a DOS 8.3 name: a base of 1 to 8 characters, optionally a dot and
// an extension of 1 to 3, and only characters that DOS allows in a name
// (letters of either case).
bool IsDosName83(std::string_view name);

bool HasWildcards(std::string_view pattern);

// DOS wildcard matching: the pattern's name and extension (split at its
// first dot) are each widened to 8 and 3 places, "*" filling the rest of its
// part with "?", and "?" matches any character or the absence of one. Case
// is ignored. So "*.DAT" finds every name with the extension DAT, "*" only
// names without an extension, "*.*" every name, "OAK?" both OAK and OAKS.
// Names that are not 8.3 names never match.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// Equality of names without regard to the case of ASCII letters.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kv
