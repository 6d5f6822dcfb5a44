#include "store/data_file.hpp"

#include <algorithm>
#include <string>

#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "store/byte_order.hpp"

namespace kv {

bool LastOpOK = false;
int16_t LastIOCode = 0;
std::array<uint8_t, edition::RecordBufferSize> RecordBuffer{};

namespace {

void SetCode(int code) { LastIOCode = static_cast<int16_t>(code); }

// The platform call's answer, classified, then the error policy.
void Check(const DataFile& f, int16_t n, int code) {
  SetCode(code);
  CheckIO(f, n);
}

int64_t OffsetOf(const DataFile& f, int16_t n) {
  return static_cast<int64_t>(n) * static_cast<int64_t>(f.record_length);
}

void CheckOpen(const DataFile& f, int16_t n) {
  if (f.file == nullptr) FailIO(f, n, io::kNotOpen);
}

void CheckWritable(const DataFile& f, int16_t n) {
  CheckOpen(f, n);
  if (f.read_only) FailIO(f, n, io::kNotOpenForOutput);
}

// The answers of create and open that the caller reports itself.
bool RefusedOpen(int code) { return code == io::kAccessDenied || code == io::kLocked; }

void CheckRecordLength(const DataFile& f, int16_t record_length) {
  if (record_length < kHeaderLength || record_length > edition::RecordBufferSize)
    FailIO(f, 0, io::kOther);
}

void EncodeHeader(const DataFile& f) {
  std::fill_n(RecordBuffer.begin(), f.record_length, uint8_t{0});
  PutInt16LE(&RecordBuffer[0], f.FreeHead);
  PutInt16LE(&RecordBuffer[2], f.FreeCount);
  PutInt16LE(&RecordBuffer[4], f.RootPage);
  PutInt16LE(&RecordBuffer[6], f.CountAtClose);
}

std::array<int16_t, 4> HeaderFields(const DataFile& f) {
  return {f.FreeHead, f.FreeCount, f.RootPage, f.CountAtClose};
}

void StartHandle(DataFile& f, std::string_view name, int16_t record_length) {
  f.file.reset();
  f.name = std::string(name.substr(0, kMaxFileNameLength));
  f.record_length = record_length;
  f.FreeHead = -1;
  f.FreeCount = 0;
  f.RootPage = 0;
  f.CountAtClose = 0;
  f.record_count = 0;
  f.read_only = false;
  f.bulk.reset();
  f.header_known = false;
  f.replacement = false;
  f.unsynced = false;
  f.entry_unsynced = false;
}

size_t Length(const DataFile& f) { return static_cast<size_t>(f.record_length); }

uint8_t* RecordIn(const DataFile& f, RecordBlock& block, int n) {
  return block.bytes.data() + static_cast<size_t>(n - block.first) * Length(f);
}

// Copies record n from the bulk buffers when they hold it.
bool ReadBuffered(const DataFile& f, int16_t n, uint8_t* out) {
  if (f.bulk == nullptr) return false;
  for (RecordBlock* block : {&f.bulk->gathered, &f.bulk->ahead}) {
    if (block->Holds(n)) {
      std::copy_n(RecordIn(f, *block, n), Length(f), out);
      return true;
    }
  }
  return false;
}

// Reads a block of records from n into the read-ahead buffer; false when
// there is no block to read (the last record) or the read failed, and then
// the caller reads the one record and reports what it meets.
bool ReadAhead(const DataFile& f, int16_t n) {
  RecordBlock& ahead = f.bulk->ahead;
  const RecordBlock& gathered = f.bulk->gathered;
  // Gathered records are not in the file yet.
  const int end = gathered.count > 0 ? gathered.first : f.record_count;
  const int count = std::min(BlockRecords(f), end - n);
  ahead.count = 0;
  if (count < 2) return false;
  ahead.bytes.resize(static_cast<size_t>(count) * Length(f));
  if (f.file->ReadAt(OffsetOf(f, n), ahead.bytes.data(), ahead.bytes.size()) != io::kOk)
    return false;
  ahead.first = n;
  ahead.count = count;
  return true;
}

// Copies record n from the bulk buffers, reading ahead from it when they do
// not hold it; false when it must be read on its own.
bool ReadInHand(const DataFile& f, int16_t n, uint8_t* out) {
  if (ReadBuffered(f, n, out)) return true;
  return f.bulk != nullptr && ReadAhead(f, n) && ReadBuffered(f, n, out);
}

// Keeps the read-ahead copy of records [first, first + count) as just written.
void UpdateAhead(const DataFile& f, int first, int count, const uint8_t* bytes) {
  if (f.bulk == nullptr) return;
  RecordBlock& ahead = f.bulk->ahead;
  const int from = std::max(first, static_cast<int>(ahead.first));
  const int to = std::min(first + count, ahead.first + ahead.count);
  if (from >= to) return;
  std::copy_n(bytes + static_cast<size_t>(from - first) * Length(f),
              static_cast<size_t>(to - from) * Length(f), RecordIn(f, ahead, from));
}

// Writes records [first, first + count) in one transfer; a failure is
// reported for the first record that fails when written on its own. When
// the records are appended at the end of the file (appending), those that
// the failed transfer put wholly into the file before it stopped (a disk
// that filled part-way) stay, and the report names the first that did not.
void WriteRun(DataFile& f, int first, int count, const uint8_t* bytes, bool appending = false) {
  f.unsynced = true;
  const int code = f.file->WriteAt(OffsetOf(f, static_cast<int16_t>(first)), bytes,
                                   static_cast<size_t>(count) * Length(f));
  if (code != io::kOk) {
    if (count == 1) Check(f, static_cast<int16_t>(first), code);
    int from = 0;
    int64_t size = 0;
    if (appending && f.file->Size(&size) == io::kOk)
      from = static_cast<int>(std::clamp<int64_t>(size / f.record_length - first, 0, count - 1));
    for (int i = from; i < count; ++i) {
      const auto n = static_cast<int16_t>(first + i);
      Check(f, n,
            f.file->WriteAt(OffsetOf(f, n), bytes + static_cast<size_t>(i) * Length(f), Length(f)));
    }
  }
  UpdateAhead(f, first, count, bytes);
}

void WriteGathered(DataFile& f) {
  if (f.bulk == nullptr || f.bulk->gathered.count == 0) return;
  RecordBlock& gathered = f.bulk->gathered;
  const int first = gathered.first;
  const int count = gathered.count;
  // Emptied first: a failure ends the program, and nothing is written twice.
  gathered.count = 0;
  WriteRun(f, first, count, gathered.bytes.data(), /*appending=*/true);
}

// Writes the gathered appends first when records [first, first + count)
// reach into them: the file must hold them before those records are read
// from it or written over them.
void WriteGatheredWithin(DataFile& f, int first, int count) {
  if (f.bulk != nullptr && first + count > f.bulk->gathered.first) WriteGathered(f);
}

// Adds record n to the gathered appends when it continues them at the end
// of the file; false when it must be written on its own.
bool Gather(DataFile& f, int16_t n, const uint8_t* bytes) {
  if (f.bulk == nullptr) return false;
  RecordBlock& gathered = f.bulk->gathered;
  if (gathered.Holds(n)) {
    std::copy_n(bytes, Length(f), RecordIn(f, gathered, n));
    return true;
  }
  const bool continues =
      gathered.count > 0 ? n == gathered.first + gathered.count : n == f.record_count - 1;
  if (!continues) return false;
  if (gathered.count == 0) gathered.first = n;
  gathered.bytes.resize(static_cast<size_t>(gathered.count + 1) * Length(f));
  ++gathered.count;
  std::copy_n(bytes, Length(f), RecordIn(f, gathered, n));
  if (gathered.count >= BlockRecords(f)) WriteGathered(f);
  return true;
}

void WriteHeader(DataFile& f) {
  EncodeHeader(f);
  f.unsynced = true;
  Check(f, 0, f.file->WriteAt(0, RecordBuffer.data(), Length(f)));
  f.header_on_disk = HeaderFields(f);
  f.header_known = true;
}

}  // namespace

void CheckIO(const DataFile& f, int16_t n) {
  if (LastIOCode == 0) return;
  std::string line1 = "File engine I/O error " + std::to_string(LastIOCode);
  std::string line2 = "File " + f.name + " Record " + std::to_string(n);
  std::string line3 = "Program aborted";
  Screen& screen = TheScreen();
  screen.WriteLine();
  screen.WriteLine(line1);
  screen.WriteLine(line2);
  screen.WriteLine(line3);
  screen.Present(false);
  AppendHaltReport(line1 + "\n" + line2 + "\n" + line3 + "\n");
  // Read now: files closed while the stop unwinds would answer for themselves.
  SetHaltSystemWords(LastSystemErrorText());
  HaltProgram(kExitFailure);
}

void FailIO(const DataFile& f, int16_t n, int code) {
  SetCode(code == io::kOk ? io::kOther : code);
  CheckIO(f, n);
  HaltProgram(kExitFailure);  // not reached: CheckIO stops for any code but 0
}

void CreateDataFile(DataFile& f, std::string_view name, int16_t record_length, CreateMode how) {
  StartHandle(f, name, record_length);
  CheckRecordLength(f, record_length);
  LastOpOK = false;
  FileSystem* files = Services().files;
  if (files == nullptr) FailIO(f, 0, io::kNotFound);
  int code = how == CreateMode::kReplacement ? files->CreateReplacement(f.name, &f.file)
                                             : files->CreateFile(f.name, &f.file);
  if (RefusedOpen(code)) {
    SetCode(code);
    f.file.reset();
    return;
  }
  Check(f, 0, code);
  f.replacement = how == CreateMode::kReplacement;
  f.entry_unsynced = !f.replacement;
  f.record_count = 1;
  WriteHeader(f);
  LastOpOK = true;
}

void OpenDataFile(DataFile& f, std::string_view name, int16_t record_length, OpenMode mode) {
  StartHandle(f, name, record_length);
  CheckRecordLength(f, record_length);
  LastOpOK = false;
  FileSystem* files = Services().files;
  if (files == nullptr) FailIO(f, 0, io::kNotFound);
  // A file of a set is never read through a link either.
  if (mode == OpenMode::kReadThroughLink) mode = OpenMode::kReadOnly;
  f.read_only = mode == OpenMode::kReadOnly;
  int code = files->OpenFile(f.name, mode, &f.file);
  // A missing file, and one that may not be opened (read-only, a link, or
  // held by another program running on the same files), are the caller's to
  // report.
  if (code == io::kNotFound || RefusedOpen(code)) {
    SetCode(code);
    f.file.reset();
    return;
  }
  Check(f, 0, code);
  Check(f, 0, f.file->ReadAt(0, RecordBuffer.data(), static_cast<size_t>(record_length)));
  f.FreeHead = GetInt16LE(&RecordBuffer[0]);
  f.FreeCount = GetInt16LE(&RecordBuffer[2]);
  f.RootPage = GetInt16LE(&RecordBuffer[4]);
  f.CountAtClose = GetInt16LE(&RecordBuffer[6]);
  f.header_on_disk = HeaderFields(f);
  f.header_known =
      std::all_of(RecordBuffer.begin() + kHeaderLength, RecordBuffer.begin() + record_length,
                  [](uint8_t b) { return b == 0; });
  int64_t size = 0;
  Check(f, 0, f.file->Size(&size));
  int64_t count = size / record_length;
  // A file of more records than 16-bit numbers address cannot be one of ours.
  if (count > kMaxRecordCount) FailIO(f, 0, io::kOther);
  f.record_count = static_cast<int16_t>(count);
  LastOpOK = true;
}

void FlushDataFile(DataFile& f) {
  CheckOpen(f, 0);
  // A file open read-only is only read: it has nothing gathered, and its
  // header is the file's own.
  if (f.read_only) return;
  WriteGathered(f);
  f.CountAtClose = f.record_count;
  // Rewriting the header the file already holds would change no byte.
  if (!f.header_known || f.header_on_disk != HeaderFields(f)) WriteHeader(f);
}

void SyncDataFile(DataFile& f) {
  CheckOpen(f, 0);
  if (f.replacement) return;
  if (f.unsynced) {
    // Cleared first: a failure ends the program.
    f.unsynced = false;
    Check(f, 0, f.file->Sync());
  }
  if (f.entry_unsynced) {
    f.entry_unsynced = false;
    Check(f, 0, Services().files->SyncDirectory(f.name));
  }
}

void CloseDataFile(DataFile& f) {
  FlushDataFile(f);
  SyncDataFile(f);
  f.bulk.reset();
  int code = f.file->Close();
  f.file.reset();
  Check(f, 0, code);
}

void DropDataFile(DataFile& f) {
  f.bulk.reset();
  f.file.reset();
}

void StartBulkTransfer(DataFile& f) {
  CheckOpen(f, 0);
  if (f.bulk == nullptr) f.bulk = std::make_unique<BulkBuffers>();
}

void EndBulkTransfer(DataFile& f) {
  if (f.bulk == nullptr) return;
  CheckOpen(f, 0);
  WriteGathered(f);
  f.bulk.reset();
}

void ReadRecord(DataFile& f, int16_t n, std::span<uint8_t> buffer) {
  CheckOpen(f, n);
  if (buffer.size() < Length(f) || n < 1) FailIO(f, n, io::kOther);
  if (n >= f.record_count) FailIO(f, n, io::kReadError);
  if (ReadInHand(f, n, buffer.data())) return;
  Check(f, n, f.file->ReadAt(OffsetOf(f, n), buffer.data(), Length(f)));
}

void ReadRecords(DataFile& f, int16_t n, int count, std::span<uint8_t> buffer) {
  CheckOpen(f, n);
  const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(f.record_length);
  if (count < 1 || buffer.size() < bytes || n < 1) FailIO(f, n, io::kOther);
  if (n + count > f.record_count) FailIO(f, f.record_count, io::kReadError);
  // Records gathered in bulk transfer are not in the file yet.
  WriteGatheredWithin(f, n, count);
  Check(f, n, f.file->ReadAt(OffsetOf(f, n), buffer.data(), bytes));
}

void WriteRecord(DataFile& f, int16_t n, std::span<const uint8_t> buffer) {
  CheckWritable(f, n);
  if (buffer.size() < Length(f) || n < 1 || n >= f.record_count) FailIO(f, n, io::kOther);
  if (Gather(f, n, buffer.data())) return;
  WriteRun(f, n, 1, buffer.data());
}

void WriteRecords(DataFile& f, int16_t first, int count, std::span<const uint8_t> bytes) {
  CheckWritable(f, first);
  if (count < 1 || bytes.size() < static_cast<size_t>(count) * Length(f) || first < 1 ||
      first + count > f.record_count)
    FailIO(f, first, io::kOther);
  // Records still gathered would later overwrite these: they go first.
  WriteGatheredWithin(f, first, count);
  WriteRun(f, first, count, bytes.data());
}

void AllocateRecord(DataFile& f, int16_t& n) {
  CheckWritable(f, 0);
  if (f.FreeHead == -1) {
    // Record numbers end at 32,766: one more would wrap negative.
    if (f.record_count >= kMaxRecordCount) FailIO(f, f.record_count, io::kOther);
    n = f.record_count;
    ++f.record_count;
    return;
  }
  int16_t head = f.FreeHead;
  // The chain is longer than its count says: it loops or the header is stale.
  if (f.FreeCount <= 0) FailIO(f, head, io::kOther);
  ReadRecord(f, head, RecordBuffer);
  int16_t next = GetInt16LE(&RecordBuffer[0]);
  // A link of 0 marks a record in use, and a link that is neither -1 nor a
  // record of the file names no free record: the chain is damaged (a stale
  // header after a crash, say), and handing the record out would overwrite
  // live data. The record is left as it is.
  if (next == 0 || (next != -1 && (next < 1 || next >= f.record_count)))
    FailIO(f, head, io::kOther);
  n = head;
  f.FreeHead = next;
  --f.FreeCount;
}

void StoreNewRecord(DataFile& f, int16_t& n, std::span<const uint8_t> buffer) {
  AllocateRecord(f, n);
  WriteRecord(f, n, buffer);
}

void FreeRecord(DataFile& f, int16_t n) {
  CheckWritable(f, n);
  if (n < 1 || n >= f.record_count) FailIO(f, n, io::kOther);
  if (f.FreeCount >= kMaxRecordCount) FailIO(f, n, io::kOther);
  std::fill_n(RecordBuffer.begin(), f.record_length, uint8_t{0});
  PutInt16LE(&RecordBuffer[0], f.FreeHead);
  WriteRecord(f, n, RecordBuffer);
  f.FreeHead = n;
  ++f.FreeCount;
}

int16_t RecordCount(const DataFile& f) { return f.record_count; }

int BlockRecords(const DataFile& f) { return std::max(1, kTransferBytes / f.record_length); }

int16_t LiveRecordCount(const DataFile& f) {
  return static_cast<int16_t>(f.record_count - f.FreeCount - 1);
}

bool FreeCountPossible(const DataFile& f) {
  return f.FreeCount >= 0 && f.FreeCount <= f.record_count - 1;
}

int TryReadRecord(const DataFile& f, int16_t n, std::span<uint8_t> buffer) {
  if (f.file == nullptr) return io::kNotOpen;
  if (n < 0 || n >= f.record_count || buffer.size() < Length(f)) return io::kReadError;
  if (n > 0 && ReadInHand(f, n, buffer.data())) return io::kOk;
  return f.file->ReadAt(OffsetOf(f, n), buffer.data(), Length(f));
}

std::vector<std::string> CheckFreeChain(const DataFile& f, std::vector<int16_t>* chain) {
  std::vector<std::string> problems;
  std::vector<bool> seen(static_cast<size_t>(std::max<int16_t>(f.record_count, 1)), false);
  std::array<uint8_t, edition::RecordBufferSize> buffer{};
  int length = 0;
  int16_t n = f.FreeHead;
  int16_t from = 0;  // the record whose link is n; 0 for the header
  auto where = [&] {
    return from == 0 ? std::string("header FreeHead") : "free record " + std::to_string(from);
  };
  while (n != -1) {
    if (n < 1 || n >= f.record_count) {
      problems.push_back(where() + " links to " + std::to_string(n) + ", outside records 1 to " +
                         std::to_string(f.record_count - 1));
      break;
    }
    if (seen[static_cast<size_t>(n)]) {
      problems.push_back(where() + " links back to record " + std::to_string(n) +
                         ": the free chain loops");
      break;
    }
    seen[static_cast<size_t>(n)] = true;
    if (chain != nullptr) chain->push_back(n);
    ++length;
    if (TryReadRecord(f, n, buffer) != io::kOk) {
      problems.push_back("free record " + std::to_string(n) + " cannot be read");
      break;
    }
    from = n;
    n = GetInt16LE(buffer.data());
    if (n == 0) {
      problems.push_back("free record " + std::to_string(from) +
                         " has 0 in its first word: a record in use is on the free chain");
      break;
    }
  }
  if (problems.empty() && length != f.FreeCount)
    problems.push_back("free chain holds " + std::to_string(length) + " records, FreeCount says " +
                       std::to_string(f.FreeCount));
  return problems;
}

void ResetDataFileEngine() {
  LastOpOK = false;
  LastIOCode = 0;
}

}  // namespace kv
