// The open file set: one data file of plant records and its two indexes, by
// scientific-name key and by common-name key.
//
// One file set is open at a time; whether one is open is the state of the
// menus, not a flag here. The Utility commands, which run only while none is
// open, borrow the same handles for the files they open by name.
#pragma once

#include <string_view>

#include "edition.hpp"
#include "platform/pstr.hpp"
#include "store/data_file.hpp"
#include "store/index_file.hpp"

namespace kv {

struct FileSet {
  DataFile Data;       // record length edition::RecordLength
  IndexFile SciIndex;  // key length edition::MaxKeyLength, no duplicates
  IndexFile ComIndex;  // same key length, duplicates allowed
  PStr<80> OpenName;   // the open set's name in capitals, no extension; empty when none
};

FileSet& TheFileSet();

// Disk room counted per plant record by New, Info and Add.
inline constexpr int kDiskBytesPerRecord = 450;

// The File menu's commands.
void NewFileSet();
void OpenFileSet();
void CloseFileSet();
void ShowFileInfo();

}  // namespace kv
