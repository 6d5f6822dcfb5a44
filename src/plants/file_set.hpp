// The open file set: one data file of plant records and its two indexes, by
// scientific-name key and by common-name key.
//
// One file set is open at a time, from a New or Open that succeeded to its
// Close; the menus follow that state. The Utility commands, which run only
// while none is open, borrow the same handles for the files they open by
// name, and a set they work on is never the open one.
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

  // Whether a set is open: New or Open gave it its name, Close has not yet
  // taken it away.
  bool IsOpen() const { return !OpenName.empty(); }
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
// name index, 2 common name index), or 37 when another program holds one;
// the files made before it are closed and removed again, so no partial set is
// left behind.
int CreateSetFiles(FileSet& fs, std::string_view base);
// Opens the three files of set base, for reading and writing or, for the
// commands that only read a set, for reading only. Returns 0, or the alert
// number of the file that would not open (7, 6, 5), or 37 when another
// program holds one; the files opened before it are closed.
int OpenSetFiles(FileSet& fs, std::string_view base, OpenMode mode = OpenMode::kReadWrite);
// The alert for a file of a set that would not be created or opened: 37 when
// another program holds it (the engine's last answer was io::kLocked), else
// the file's own.
int SetFileAlert(int file_alert);
// Completes the set on disk: what the data file gathered and its header,
// then each index's changed pages in page order and its header, and then
// syncs each file written since its last sync (and the directory of a file
// just created), so that the change survives a power cut. This is the one
// step that finishes a command's writes: New and every record command end
// each change with it, and every whole-file job before it lets the files go,
// so that a set left between two commands opens consistent, with nothing to
// rebuild, whatever stopped the program or the machine. Files open
// read-only are not written.
void FlushSetFiles(FileSet& fs);
// FlushSetFiles, then closes the data file and both indexes.
void CloseSetFiles(FileSet& fs);
// Lets go of every file of fs without writing to it (an index being built
// as a replacement leaves the file it was to replace) and removes the files
// of set base that are there: what a command that was making the set does
// when the program is stopped before the set is complete.
void RemoveSetFiles(FileSet& fs, std::string_view base);

// A plant's record and its two keys change together, through these three
// steps alone: the record is filed under the scientific-name key and the
// common-name key of its names (plant_keys.hpp), in that order.

// Record rec_no of the data file decoded as a plant.
PlantRec ReadPlant(FileSet& fs, int16_t rec_no);
// Stores rec as a new record and enters its two keys; the caller has made
// sure the scientific name is new and the record count below its limit.
int16_t StorePlant(FileSet& fs, const PlantRec& rec);
// Rewrites record rec_no, filed so far under the keys of before, with rec;
// a key whose name changed leaves its index and goes in again under the new
// name. The caller has made sure that a changed scientific name is not filed
// already.
void RekeyPlant(FileSet& fs, int16_t rec_no, const PlantRec& before, const PlantRec& rec);
// Removes the two keys of rec (stored as record rec_no) and frees the record.
void ErasePlant(FileSet& fs, int16_t rec_no, const PlantRec& rec);
// The same for a plant filed under sci_key, the key its index holds for it.
void ErasePlant(FileSet& fs, int16_t rec_no, const IndexKey& sci_key, const PlantRec& rec);

}  // namespace kv
