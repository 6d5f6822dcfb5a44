// The file-name prompt: the names already in the data directory, five to a
// row, and a field for the base name of the file wanted.
//
// Every name is looked up in the data directory (DataPathPrefix of the
// system parameters). A typed name is cleaned of the characters DOS names may
// not hold, so it can never leave the data directory, and comes back in
// capitals with the data location in front and no extension.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pstr.hpp"

namespace kv {

struct FileNameList {
  std::array<PStr<8>, 50> Names;
  int16_t Count = 0;
};

// True when the data directory holds an entry of that name (any attribute).
bool FileExistsInDataDir(std::string_view name);
// The base names (before the first dot) of the entries matching pattern, in
// the order of the names (without regard to case), the first 50.
void ListDataFiles(std::string_view pattern, FileNameList& list);
// ListDataFiles, then the names right-aligned in 9 columns, five a row.
void ShowDataFiles(std::string_view pattern, FileNameList& list);

// Asks for a file that must exist (Open File window) or must not exist yet
// (New File window). pattern is a wildcard name such as "*.DAT" whose
// extension is used for the existence test. False, with full_name empty,
// when the user cancels.
bool AskExistingFileName(PStr<80>& full_name, std::string_view prompt, std::string_view pattern);
bool AskNewFileName(PStr<80>& full_name, std::string_view prompt, std::string_view pattern);

// A file named outside the prompt (on the command line), taken as the
// prompt takes a typed name: its base cleaned of the characters a DOS name
// may not hold and in capitals, the pattern's extension allowed at its end,
// and the data location in front, unless the name brings a directory of its
// own ("plants/OAKS"), which then stands there instead. True with full_name
// when the file exists; otherwise the prompt's alert 26 and false.
bool TakeExistingFileName(PStr<80>& full_name, std::string_view given, std::string_view pattern);

}  // namespace kv
