// The File menu's commands on file sets: New, Open, Close and Info.
//
// New and Open leave the set open (TheFileSet().IsOpen()); Close writes the
// headers of the three files and leaves none open. A New or an Open that
// fails leaves no file set open. The menus follow the open set after each
// command.
#pragma once

#include <string_view>

#include "plants/file_set.hpp"

namespace kv {

// File, New: a new empty set, after the room test and the name prompt.
void NewFileSet();
// File, Open: an existing set, named at the prompt.
void OpenFileSet();
// Opens the set named on the command line exactly as File, Open opens the
// one typed at its prompt, alerts included (ui/file_prompt.hpp says how the
// name is taken).
void OpenFileSetNamed(std::string_view given);
// File, Close (and Quit or a hang-up with a set open).
void CloseFileSet();
// File, Info: the open set's counts, the room on the data drive, the
// directories.
void ShowFileInfo();

}  // namespace kv
