// Data files: files of fixed-length records addressed by 16-bit record number.
//
// Record n occupies bytes n * L .. n * L + L - 1, where L is the record length
// the file was created or opened with (it is not stored in the file). Record 0
// is the header; records 1 and up hold data or lie on the chain of freed
// records, which new records reuse, last freed first, before the file grows.
//
// Header, record 0 (16-bit little-endian signed integers):
//   offset 0  FreeHead      first record of the free chain, -1 when empty
//   offset 2  FreeCount     records on the free chain
//   offset 4  RootPage      0 in a data file; the root page of an index file
//   offset 6  CountAtClose  record count, header included, at the last close
//   offset 8  L - 8 bytes the engine never reads (written as zeros)
// A freed record holds in its first two bytes the number of the next free
// record (-1 for the last); the rest of it is overwritten with zeros. A record
// in use keeps its first 16-bit word at 0, which is how scans skip freed
// records.
//
// While a file is open its header lives in the handle; it is written by
// FlushDataFile and CloseDataFile (only when it differs from what the file
// holds). What has been written lasts through a power cut once it is
// synced: SyncDataFile, and CloseDataFile, sync a file that has been written
// since its last sync, and the directory entry of a file just created as
// well. Every file operation classifies the platform's answer into
// LastIOCode and calls CheckIO, which stops the program with the engine's
// three-line report on any unexpected error. Create and open report the
// expected failures (access denied, a file another program holds; for open
// also file not found) through LastOpOK instead.
//
// A file opened read-only is never written, not even its header at close;
// a write to it is the engine's report (class 3, not open for output). A
// file created as a replacement is written beside the file of its name and
// takes that file's place only at CloseDataFile; dropped (DropDataFile), or
// left when the program stops first, it leaves that file as it was.
//
// Record numbers from outside (the header's free chain, index pages, callers)
// are checked before use: a number that would address memory or a file
// position outside the file, or reuse a record in use, stops the program with
// the report (class 255; 153 for a record past the end), never a wild access.
// Record numbers stay within 1 to 32,766: the engine refuses to hand out
// 32,767.
//
// Each record operation is one transfer of one record, except while a handle
// is in bulk transfer (StartBulkTransfer to EndBulkTransfer), as the
// whole-file work runs: a read of a record not in hand then reads ahead a
// block of about kTransferBytes from it, and records appended at the end of
// the file are gathered and written a block at a time. Reads always see the
// latest writes. A block transfer that fails is done again record by record,
// so that the report names the record that failed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "edition.hpp"
#include "platform/files.hpp"

namespace kv {

// Longest file name kept; longer names are cut.
inline constexpr int kMaxFileNameLength = 64;
// The most records a file may hold, header included.
inline constexpr int kMaxRecordCount = 32767;
// Smallest record length: the header's four fields.
inline constexpr int kHeaderLength = 8;

// Bytes moved by one transfer of whole-file work.
inline constexpr int kTransferBytes = 256 * 1024;

// Consecutive records [first, first + count) held in memory.
struct RecordBlock {
  int16_t first = 0;
  int count = 0;
  std::vector<uint8_t> bytes;

  bool Holds(int n) const { return n >= first && n < first + count; }
};

// The buffers of a handle in bulk transfer.
struct BulkBuffers {
  RecordBlock ahead;     // records read ahead, kept up to date by every write
  RecordBlock gathered;  // records appended and not written yet: the file's end
};

// The handle of one open file.
struct DataFile {
  std::unique_ptr<BlockFile> file;  // null when not open
  std::string name;                 // as given to create or open, cut to 64
  int16_t record_length = 0;        // L
  int16_t FreeHead = -1;
  int16_t FreeCount = 0;
  int16_t RootPage = 0;
  int16_t CountAtClose = 0;
  int16_t record_count = 0;           // records in the file, header included
  bool read_only = false;             // opened for reading only: nothing is written
  std::unique_ptr<BulkBuffers> bulk;  // null: one transfer per record
  // The four header fields as the file holds them, when known (the header
  // record read or written with nothing but zeros after them).
  std::array<int16_t, 4> header_on_disk{};
  bool header_known = false;
  bool replacement = false;     // created as a replacement: its close makes it durable
  bool unsynced = false;        // written since the last sync
  bool entry_unsynced = false;  // created in place, its directory not synced since
};

// How CreateDataFile makes the file.
enum class CreateMode {
  kInPlace,      // created, or an existing file emptied, under its name
  kReplacement,  // written beside it, in its place only at CloseDataFile
};

// Engine-wide state, one copy for every open file.
extern bool LastOpOK;       // result of the last create, open or index operation
extern int16_t LastIOCode;  // class of the last file operation, 0 for success
// The one buffer through which headers and free-chain links pass; every
// record length used with the engine fits in it.
extern std::array<uint8_t, edition::RecordBufferSize> RecordBuffer;

// Creates (or replaces) the file and writes an empty header. LastOpOK false,
// with no message, when access is denied or another program holds the file
// (LastIOCode io::kLocked); a name that is a symbolic link is denied.
void CreateDataFile(DataFile& f, std::string_view name, int16_t record_length,
                    CreateMode how = CreateMode::kInPlace);
// Opens an existing file, for reading and writing or (mode kReadOnly) for
// reading only. LastOpOK false, with no message, when it does not exist,
// access to it is denied (a file that may not be written, or a symbolic
// link), or another program holds it open; LastIOCode tells which (1, 241,
// io::kLocked). RecordCount is the file size divided by L.
void OpenDataFile(DataFile& f, std::string_view name, int16_t record_length,
                  OpenMode mode = OpenMode::kReadWrite);
// Writes what bulk transfer gathered, then the header (CountAtClose :=
// RecordCount) when the file does not already hold it; the file stays open
// and is complete on disk. A file open read-only is not written.
void FlushDataFile(DataFile& f);
// Makes what was written to the file durable (the platform's Sync), and,
// the first time after CreateDataFile, the directory entry that names it.
// Nothing to do when nothing was written since the last sync, and for a
// replacement, which its close makes durable.
void SyncDataFile(DataFile& f);
// FlushDataFile and SyncDataFile, then closes the file; a replacement then
// takes its place, durable.
void CloseDataFile(DataFile& f);

// Whole-file work: reads ahead and gathers appends in blocks until
// EndBulkTransfer, which writes what is gathered and drops the buffers.
void StartBulkTransfer(DataFile& f);
void EndBulkTransfer(DataFile& f);

// Read and write record n (L bytes; the buffer must hold at least L).
void ReadRecord(DataFile& f, int16_t n, std::span<uint8_t> buffer);
// Reads the count records from n on in one read, for whole-file passes
// (count * L bytes; the buffer must hold them). The same checks as
// ReadRecord for each of them.
void ReadRecords(DataFile& f, int16_t n, int count, std::span<uint8_t> buffer);
void WriteRecord(DataFile& f, int16_t n, std::span<const uint8_t> buffer);
// Writes count consecutive records from first (count * L bytes of bytes) in
// one transfer; each must lie within the file's records.
void WriteRecords(DataFile& f, int16_t first, int count, std::span<const uint8_t> bytes);
// The record number for a new record: the head of the free chain, else the
// next record at the end of the file (nothing is written). A chain that names
// a record in use, or whose link leads outside the file, is damage: the
// report (class 255, the record at the head), and no record is handed out.
void AllocateRecord(DataFile& f, int16_t& n);
// AllocateRecord, then WriteRecord; n receives the record number used.
void StoreNewRecord(DataFile& f, int16_t& n, std::span<const uint8_t> buffer);
// Puts record n at the head of the free chain (writing the whole record).
void FreeRecord(DataFile& f, int16_t n);

// Records in the file, header and free records included.
int16_t RecordCount(const DataFile& f);
// Records in use: RecordCount - FreeCount - 1.
int16_t LiveRecordCount(const DataFile& f);
// Records of the file that one block transfer moves: kTransferBytes of
// them, at least one.
int BlockRecords(const DataFile& f);
// Whether the header's FreeCount can be true of the file: 0 to RecordCount - 1.
// A damaged header can hold any number, and LiveRecordCount then means
// nothing.
bool FreeCountPossible(const DataFile& f);

// The error policy: returns when LastIOCode is 0; otherwise writes the report
// at the screen's cursor, keeps it as the halt report and ends the program.
void CheckIO(const DataFile& f, int16_t n);
// Gives up the file without writing anything more: a replacement is
// removed and leaves the file it was to replace as it was.
void DropDataFile(DataFile& f);

// Sets LastIOCode to code (not 0) and stops through CheckIO.
[[noreturn]] void FailIO(const DataFile& f, int16_t n, int code);

// Reads record n without the error policy, for checkers that must describe
// damage rather than stop at it. Answers an io:: class; a record number
// outside the file is io::kReadError. A handle in bulk transfer reads ahead
// (its buffers are a cache, refilled through a const handle too).
int TryReadRecord(const DataFile& f, int16_t n, std::span<uint8_t> buffer);

// Walks the free chain of an open file and describes every problem found: a
// link outside the file, a loop, a record in use on the chain, a length that
// disagrees with FreeCount. Fills chain (if given) with the records walked.
std::vector<std::string> CheckFreeChain(const DataFile& f, std::vector<int16_t>* chain = nullptr);

// Back to the start-up state: LastOpOK false, LastIOCode 0. For tests.
void ResetDataFileEngine();

}  // namespace kv
