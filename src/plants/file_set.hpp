// The open file set: one data file of plant records and its two indexes, by
// scientific-name key and by common-name key.
//
// One file set is open at a time; whether one is open is the state of the
// menus, not a flag here. The Utility commands, which run only while none is
// open, borrow the same handles for the files they open by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "edition.hpp"
#include "plants/plant_record.hpp"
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
// Forgets an open set without writing to it, and empties the page cache: the
// state of a fresh start, for tests.
void ResetFileSet();

// Disk room counted per plant record by New, Info and Add.
inline constexpr int kDiskBytesPerRecord = 450;

// The files of set base (the data location and the name, no extension).
std::string DataFileName(std::string_view base);
std::string SciIndexName(std::string_view base);
std::string ComIndexName(std::string_view base);

// Creates the three files of set base into fs. Returns 0, or the number of
// the alert that says which file could not be created (4 data, 3 scientific
// name index, 2 common name index); the files made before it are closed and
// removed again, so no partial set is left behind.
int CreateSetFiles(FileSet& fs, std::string_view base);
// Opens the three files of set base. Returns 0, or the alert number of the
// file that would not open (7, 6, 5); the files opened before it are closed.
int OpenSetFiles(FileSet& fs, std::string_view base);
// Closes the data file, then both indexes, writing their headers.
void CloseSetFiles(FileSet& fs);

// Record rec_no of the data file decoded as a plant.
PlantRec ReadPlant(FileSet& fs, int16_t rec_no);
// Stores rec as a new record and enters its two keys; the caller has made
// sure the scientific name is new and the record count below its limit.
int16_t StorePlant(FileSet& fs, const PlantRec& rec);
// Rewrites record rec_no in place; the keys are the caller's concern.
void RewritePlant(FileSet& fs, int16_t rec_no, const PlantRec& rec);
// Removes the two keys of rec (stored as record rec_no) and frees the record.
void ErasePlant(FileSet& fs, int16_t rec_no, const PlantRec& rec);

// The File menu's commands.
void NewFileSet();
void OpenFileSet();
void CloseFileSet();
// Opens the set named on the command line exactly as File, Open opens the
// one typed at its prompt, alerts included (ui/file_prompt.hpp says how the
// name is taken).
void OpenFileSetNamed(std::string_view given);
void ShowFileInfo();

}  // namespace kv
