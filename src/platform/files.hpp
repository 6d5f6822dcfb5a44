// The DOS file services on Linux: files of bytes addressed by offset,
// directory search with DOS wildcards, drive sizes and the current directory.
//
// Names are given as DOS names ("C:\PLANTS\OAKS.DAT", "OAKS.DAT"). Drive C:
// is the root of the Linux file system and the current drive; a relative name
// is relative to the working directory. Every operation answers with one of
// the engine's I/O classes (io::kOk for success), so that the file engine can
// report it as the PC program did.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// I/O classes: the codes of the engine's disk error report.
namespace io {
inline constexpr int kOk = 0;
inline constexpr int kNotFound = 1;  // file, path or drive not found
inline constexpr int kNotOpenForInput = 2;
inline constexpr int kNotOpenForOutput = 3;
inline constexpr int kNotOpen = 4;
inline constexpr int kBadNumber = 16;
inline constexpr int kReadError = 153;     // includes reading past the end
inline constexpr int kWriteError = 240;    // includes a full disk
inline constexpr int kAccessDenied = 241;  // read-only file or directory, or no file
// Sharing violation: another program (or another handle of this one) has
// the file open, and its lock refuses this open.
inline constexpr int kLocked = 32;
inline constexpr int kTooManyFiles = 243;
inline constexpr int kOther = 255;
}  // namespace io

// The I/O class of a Linux errno value.
int IoClassFromErrno(int error_number);

// An open file, read and written in whole blocks at byte offsets. Each call
// is one seek and one transfer.
//
// A replacement (FileSystem::CreateReplacement) takes the place of the file
// it replaces only at Close; dropped without Close, it is removed and leaves
// that file as it was.
class BlockFile {
 public:
  virtual ~BlockFile() = default;
  // Reads exactly length bytes; a read that ends early is io::kReadError.
  virtual int ReadAt(int64_t offset, void* buffer, size_t length) = 0;
  // Writes exactly length bytes; a full disk is io::kWriteError.
  virtual int WriteAt(int64_t offset, const void* buffer, size_t length) = 0;
  virtual int Size(int64_t* size) = 0;
  // Makes every write made so far durable: once it answers io::kOk, the
  // file's bytes and size survive a power cut (fdatasync). A write that the
  // disk could not keep is io::kWriteError. A replacement needs none: its
  // Close makes it durable as it puts it in place.
  virtual int Sync() = 0;
  // Releases the file; further calls answer io::kNotOpen. A replacement is
  // put in place first, unless a write to it has failed (that failure is
  // the answer, and the old file stays); a replacement that cannot be put
  // in place answers why, and the old file stays too.
  virtual int Close() = 0;
};

// DOS file attributes, as directory search reports them.
namespace attr {
inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolume = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;
}  // namespace attr

struct DirEntry {
  std::string Name;  // the name as it stands in the directory (an 8.3 name)
  uint8_t Attributes = 0;
  int64_t Size = 0;
  // A symbolic link (the attributes are those of what it names, when it
  // names anything), which no file but a text to read is opened through.
  bool Link = false;
};

// How an existing file is opened. A symbolic link of the name is refused
// (io::kAccessDenied), so that nothing is read or written elsewhere than in
// the file named, except by kReadThroughLink: for texts that a user hands
// the program to read, which may well be links (an import text, the printer
// stream made a PDF).
enum class OpenMode { kReadWrite, kReadOnly, kReadThroughLink };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Files are for one program at a time: an open file keeps an advisory
  // lock, exclusive when open for reading and writing, shared when read
  // only, and a create or open that would share a file against those terms
  // answers io::kLocked at once, changing nothing. A file that may not be
  // written (or read), or is no regular file, answers io::kAccessDenied. A
  // symbolic link of the name is followed only by OpenMode::kReadThroughLink:
  // a create, a replacement or any other open of a link answers
  // io::kAccessDenied, and nothing is read or written through it.
  //
  // Creates the file, or empties an existing one, open for reading and writing.
  // A new file takes the name as given.
  virtual int CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) = 0;
  // Opens an existing file. Only regular files open: a directory, a device
  // or a named pipe of that name answers io::kAccessDenied at once.
  virtual int OpenFile(std::string_view dos_name, OpenMode mode,
                       std::unique_ptr<BlockFile>* file) = 0;
  // A new, empty file, open for reading and writing, that is to take the
  // place of the file of that name (or to be made under it, when there is
  // none) once it is complete: it is written beside it, in the same
  // directory under a name of its own, and its Close puts it in place in one
  // step (the new file's data reaches the disk, the name is changed over,
  // the directory is synced), so that the name holds either the old file
  // whole or the new one whole, whatever happens before. The old file must
  // be one that could be opened for writing (a regular file, no link, not
  // held by another program); it stays locked, as open, until then. The new
  // file keeps the old one's permissions.
  virtual int CreateReplacement(std::string_view dos_name, std::unique_ptr<BlockFile>* file) = 0;
  virtual int RemoveFile(std::string_view dos_name) = 0;
  // Makes the entries of the directory that holds dos_name durable: a file
  // created or removed there stays created or removed after a power cut.
  // The file's own bytes need its Sync.
  virtual int SyncDirectory(std::string_view dos_name) = 0;

  // Directory search with DOS wildcards ("C:\PLANTS\*.DAT"), every attribute
  // allowed, in the directory's own order; names that are not 8.3 names are
  // not seen (dos_names.hpp). A name without wildcards ("\PLANTS",
  // "KVW191.DEF") finds the one entry that opening it would find. A missing
  // directory or drive gives nothing.
  virtual std::vector<DirEntry> FindFiles(std::string_view dos_pattern) = 0;

  // Free space and total size in bytes of a drive (0 = current drive,
  // 1 = A:, 2 = B:, 3 = C:, ...); -1 for a drive that does not exist.
  virtual int64_t DiskFree(int drive) = 0;
  virtual int64_t DiskSize(int drive) = 0;
  // Free space in bytes of the file system that holds the directory (a DOS
  // name; empty for the working directory), which may be another than the
  // drive's: a data directory on a disk of its own. -1 when the directory
  // is not there.
  virtual int64_t DiskFreeAt(std::string_view dos_directory) = 0;

  // The current directory of the current drive in DOS form ("C:\PLANTS").
  virtual std::string CurrentDirectory() = 0;
};

// The real file system.
std::unique_ptr<FileSystem> MakePosixFileSystem();

// The system's own words for the failure of the real file system's last
// operation ("No space left on device"), shown after the engine's report of
// an I/O error; empty when that operation succeeded or failed for a reason
// of the program's own (a read past the end, a file held by another
// program).
std::string LastSystemErrorText();

}  // namespace kv
