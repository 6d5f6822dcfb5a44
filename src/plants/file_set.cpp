/*
 * Handles the three files of a set as one unit and keeps each plant's record and its two index
 * keys in step. The set functions work through the files in a fixed order, data, scientific index,
 * common index, and undo the earlier steps when a later one fails. Outcomes come from the globals
 * LastOpOK and LastIOCode, so each is read right after the call it belongs to. The record
 * functions change record and keys but do not flush; the change is complete on disk only after
 * FlushSetFiles.
 */
#include "plants/file_set.hpp"

#include <string>

#include "plants/plant_keys.hpp"
#include "platform/services.hpp"
#include "store/index_ops.hpp"
#include "ui/catalog.hpp"

namespace kv {

FileSet& TheFileSet() {
  static FileSet file_set;
  return file_set;
}

std::string DataFileName(std::string_view base) {
  return std::string(base) + std::string(edition::DataExt);
}
std::string SciIndexName(std::string_view base) {
  return std::string(base) + std::string(edition::SciExt);
}
std::string ComIndexName(std::string_view base) {
  return std::string(base) + std::string(edition::ComExt);
}

// Reads the engine's last answer, so it must be called directly after the create or open that
// failed, before any other file operation.
int SetFileAlert(int file_alert) { return LastIOCode == io::kLocked ? kAlertSetInUse : file_alert; }

int CreateSetFiles(FileSet& fs, std::string_view base) {
  FileSystem& files = *Services().files;
  CreateDataFile(fs.Data, DataFileName(base), edition::RecordLength);
  if (!LastOpOK) return SetFileAlert(4);
  CreateIndexFile(fs.SciIndex, SciIndexName(base), MaxKeyLength, false);
  if (!LastOpOK) {
    // Taken before the cleanup, because closing and removing files may set LastIOCode anew and a
    // lock would then be reported as an ordinary failure.
    const int alert = SetFileAlert(3);
    CloseDataFile(fs.Data);
    files.RemoveFile(DataFileName(base));
    return alert;
  }
  CreateIndexFile(fs.ComIndex, ComIndexName(base), MaxKeyLength, true);
  if (!LastOpOK) {
    const int alert = SetFileAlert(2);
    // Undone in reverse order, each file closed before its name is removed.
    CloseIndexFile(fs.SciIndex);
    files.RemoveFile(SciIndexName(base));
    CloseDataFile(fs.Data);
    files.RemoveFile(DataFileName(base));
    return alert;
  }
  return 0;
}

int OpenSetFiles(FileSet& fs, std::string_view base, OpenMode mode) {
  OpenDataFile(fs.Data, DataFileName(base), edition::RecordLength, mode);
  if (!LastOpOK) return SetFileAlert(7);
  OpenIndexFile(fs.SciIndex, SciIndexName(base), MaxKeyLength, false, mode);
  if (!LastOpOK) {
    const int alert = SetFileAlert(6);
    // Only closed, not removed as in CreateSetFiles: these files existed before the call and hold
    // the user's plants.
    CloseDataFile(fs.Data);
    return alert;
  }
  OpenIndexFile(fs.ComIndex, ComIndexName(base), MaxKeyLength, true, mode);
  if (!LastOpOK) {
    const int alert = SetFileAlert(5);
    CloseIndexFile(fs.SciIndex);
    CloseDataFile(fs.Data);
    return alert;
  }
  return 0;
}

void FlushSetFiles(FileSet& fs) {
  FlushDataFile(fs.Data);
  FlushIndexFile(fs.SciIndex);
  FlushIndexFile(fs.ComIndex);
  // Every write is issued before the first sync waits for the disk.
  SyncDataFile(fs.Data);
  SyncIndexFile(fs.SciIndex);
  SyncIndexFile(fs.ComIndex);
}

void CloseSetFiles(FileSet& fs) {
  FlushSetFiles(fs);
  CloseDataFile(fs.Data);
  CloseIndexFile(fs.SciIndex);
  CloseIndexFile(fs.ComIndex);
}

void RemoveSetFiles(FileSet& fs, std::string_view base) {
  DropDataFile(fs.Data);
  DropIndexFile(fs.SciIndex);
  DropIndexFile(fs.ComIndex);
  FileSystem& files = *Services().files;
  for (const std::string& name : {DataFileName(base), SciIndexName(base), ComIndexName(base)})
    files.RemoveFile(name);
  // Removed for good: the set is not to come back after a power cut.
  files.SyncDirectory(DataFileName(base));
}

PlantRec ReadPlant(FileSet& fs, int16_t rec_no) {
  // RecordBuffer is shared, so the raw bytes last only until its next use; callers keep the
  // decoded PlantRec.
  ReadRecord(fs.Data, rec_no, RecordBuffer);
  return DecodeRecord(std::span<const uint8_t>(RecordBuffer.data(), edition::RecordLength));
}

int16_t StorePlant(FileSet& fs, const PlantRec& rec) {
  const RecordBytes bytes = EncodeRecord(rec);
  int16_t rec_no = 0;
  // The record goes first, because both index entries need the number it is given.
  StoreNewRecord(fs.Data, rec_no, bytes);
  IndexKey key = MakeSciKey(rec);
  // InsertKey works on the copies n and key, both set afresh before the second call, so the number
  // returned does not depend on what the first call leaves in them.
  int16_t n = rec_no;
  InsertKey(fs.SciIndex, n, key);
  key = MakeComKey(rec.CommonName.view());
  n = rec_no;
  InsertKey(fs.ComIndex, n, key);
  return rec_no;
}

namespace {

// Files record rec_no under new_key instead of old_key, unless they are the
// same.
void MoveKey(IndexFile& ix, int16_t rec_no, const IndexKey& old_key, const IndexKey& new_key) {
  // Keys are in capitals, so changing "red maple" to "Red Maple", or only a note, leaves the index
  // untouched.
  if (new_key == old_key) return;
  IndexKey key = old_key;
  int16_t n = rec_no;
  // The record number goes along with the key, since in the common-name index several plants may
  // share one key.
  RemoveKey(ix, n, key);
  key = new_key;
  n = rec_no;
  InsertKey(ix, n, key);
}

}  // namespace

void RekeyPlant(FileSet& fs, int16_t rec_no, const PlantRec& before, const PlantRec& rec) {
  const RecordBytes bytes = EncodeRecord(rec);
  WriteRecord(fs.Data, rec_no, bytes);
  // The old keys are computed again from before, which must therefore hold the names as they were
  // filed, not as since edited.
  MoveKey(fs.SciIndex, rec_no, MakeSciKey(before), MakeSciKey(rec));
  MoveKey(fs.ComIndex, rec_no, MakeComKey(before.CommonName.view()),
          MakeComKey(rec.CommonName.view()));
}

void ErasePlant(FileSet& fs, int16_t rec_no, const PlantRec& rec) {
  ErasePlant(fs, rec_no, MakeSciKey(rec), rec);
}

void ErasePlant(FileSet& fs, int16_t rec_no, const IndexKey& sci_key, const PlantRec& rec) {
  IndexKey key = sci_key;
  int16_t n = rec_no;
  // Both keys leave before the record is freed, so that at no point does an index entry lead to a
  // freed record.
  RemoveKey(fs.SciIndex, n, key);
  key = MakeComKey(rec.CommonName.view());
  n = rec_no;
  RemoveKey(fs.ComIndex, n, key);
  FreeRecord(fs.Data, rec_no);
}

}  // namespace kv
