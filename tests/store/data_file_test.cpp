#include "store/data_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_doubles.hpp"
#include "platform/services.hpp"
#include "store/byte_order.hpp"
#include "store_test_support.hpp"

namespace kv {
namespace {

using store_test::EngineTest;
using store_test::Report;
using store_test::RunToHalt;

constexpr int16_t kLength = 20;

std::vector<uint8_t> Record(uint8_t fill) {
  std::vector<uint8_t> record(kLength, fill);
  record[0] = record[1] = 0;  // in use
  return record;
}

class DataFileTest : public EngineTest {
 protected:
  std::vector<uint8_t> RecordBytes(const std::string& file, int n, int count = kLength) {
    std::vector<uint8_t> all = FileBytes(file);
    auto from = all.begin() + n * kLength;
    return std::vector<uint8_t>(from, from + count);
  }
};

TEST_F(DataFileTest, NewFileHasAnEmptyHeader) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  ASSERT_TRUE(LastOpOK);
  EXPECT_EQ(RecordCount(f), 1);
  EXPECT_EQ(LiveRecordCount(f), 0);
  EXPECT_EQ(RecordBytes("T.DAT", 0, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(FileBytes("T.DAT").size(), static_cast<size_t>(kLength));
  CloseDataFile(f);
  // CountAtClose is the record count.
  EXPECT_EQ(RecordBytes("T.DAT", 0, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 1, 0}));
}

TEST_F(DataFileTest, FreedRecordsAreReusedLastFreedFirst) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  for (int expected = 1; expected <= 3; ++expected) {
    StoreNewRecord(f, n, Record(static_cast<uint8_t>(expected)));
    EXPECT_EQ(n, expected);
  }
  FreeRecord(f, 2);
  FreeRecord(f, 3);
  EXPECT_EQ(f.FreeHead, 3);
  EXPECT_EQ(f.FreeCount, 2);
  EXPECT_EQ(RecordBytes("T.DAT", 3, 2), (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(RecordBytes("T.DAT", 2, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
  // Nothing of a freed record's former content survives.
  EXPECT_EQ(RecordBytes("T.DAT", 3),
            std::vector<uint8_t>({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(LiveRecordCount(f), 1);
  EXPECT_EQ(RecordCount(f), 4);
  EXPECT_TRUE(CheckFreeChain(f).empty());

  for (int expected : {3, 2, 4}) {
    AllocateRecord(f, n);
    EXPECT_EQ(n, expected);
  }
  EXPECT_EQ(f.FreeHead, -1);
  EXPECT_EQ(f.FreeCount, 0);
  EXPECT_EQ(RecordCount(f), 5);
}

TEST_F(DataFileTest, HeaderSurvivesCloseAndCountComesFromTheFileSize) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  for (int i = 0; i < 4; ++i) StoreNewRecord(f, n, Record(7));
  FreeRecord(f, 2);
  CloseDataFile(f);
  EXPECT_EQ(f.file, nullptr);

  OpenDataFile(f, Name("T.DAT"), kLength);
  ASSERT_TRUE(LastOpOK);
  EXPECT_EQ(f.FreeHead, 2);
  EXPECT_EQ(f.FreeCount, 1);
  EXPECT_EQ(f.RootPage, 0);
  EXPECT_EQ(f.CountAtClose, 5);
  EXPECT_EQ(RecordCount(f), 5);
  // Records written after the last close are not lost.
  StoreNewRecord(f, n, Record(1));
  StoreNewRecord(f, n, Record(1));
  EXPECT_EQ(n, 5);
  f.file.reset();  // the program ends without closing: its lock goes with it
  DataFile again;
  OpenDataFile(again, Name("T.DAT"), kLength);
  EXPECT_EQ(RecordCount(again), 6);
  EXPECT_EQ(again.CountAtClose, 5);
}

// A sync costs the disk a wait: it is made for a file written since its
// last sync and for the directory of a file just created, and only then.
TEST_F(DataFileTest, SyncsWhatWasWrittenAndTheEntryOfANewFileOnce) {
  PowerCutFileSystem power(Faulty());
  Services().files = &power;
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  FlushDataFile(f);
  SyncDataFile(f);
  EXPECT_EQ(power.syncs(), 1);
  EXPECT_EQ(power.directory_syncs(), 1);
  SyncDataFile(f);
  CloseDataFile(f);
  EXPECT_EQ(power.syncs(), 1) << "nothing written since";

  OpenDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  StoreNewRecord(f, n, Record(7));
  FlushDataFile(f);
  SyncDataFile(f);
  EXPECT_EQ(power.syncs(), 2);
  StoreNewRecord(f, n, Record(8));
  CloseDataFile(f);  // the header, written, then synced with the record
  EXPECT_EQ(power.syncs(), 3);
  EXPECT_EQ(power.directory_syncs(), 1) << "an opened file's entry is not new";
  ASSERT_TRUE(power.PowerCut());
  EXPECT_EQ(FileBytes("T.DAT").size(), static_cast<size_t>(3 * kLength));
  Services().files = &Faulty();
}

TEST_F(DataFileTest, ASyncThatFailsEndsInTheReport) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  Faulty().AnswerSync(io::kWriteError);
  auto halt = RunToHalt([&] { CloseDataFile(f); });
  EXPECT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(240, Name("T.DAT"), 0));
  Faulty().AnswerSync(io::kOk);
}

TEST_F(DataFileTest, RecordsReadBackAsWritten) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  std::vector<uint8_t> written = Record(0);
  for (int i = 2; i < kLength; ++i) written[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 13);
  StoreNewRecord(f, n, written);
  std::vector<uint8_t> read(kLength, 0xAA);
  ReadRecord(f, n, read);
  EXPECT_EQ(read, written);
}

TEST_F(DataFileTest, MissingFileAndDeniedCreateAreReportedQuietly) {
  DataFile f;
  OpenDataFile(f, Name("NONE.DAT"), kLength);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(TheScreen().RowText(2), "");
  OpenDataFile(f, Name("NODIR/NONE.DAT"), kLength);
  EXPECT_FALSE(LastOpOK);

  Faulty().AnswerCreate(io::kAccessDenied);
  CreateDataFile(f, Name("T.DAT"), kLength);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(LastIOCode, io::kAccessDenied);
  EXPECT_TRUE(HaltReport().empty());

  // A file that may not be opened (read-only, or another program's).
  Faulty().AnswerCreate(io::kOk);
  CreateDataFile(f, Name("T.DAT"), kLength);
  CloseDataFile(f);
  Faulty().AnswerOpen(io::kAccessDenied);
  OpenDataFile(f, Name("T.DAT"), kLength);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(LastIOCode, io::kAccessDenied);
  EXPECT_EQ(f.file, nullptr);
  EXPECT_TRUE(HaltReport().empty());
  EXPECT_EQ(TheScreen().RowText(2), "");

  // Any other refusal is a disk error.
  Faulty().AnswerOpen(io::kTooManyFiles);
  auto halt = RunToHalt([&] { OpenDataFile(f, Name("T.DAT"), kLength); });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(243, Name("T.DAT"), 0));
}

TEST_F(DataFileTest, ReportIsWrittenOnTheScreenAndKeptForAfterTheTerminal) {
  WriteFileBytes("EMPTY.DAT", {});
  DataFile f;
  TheScreen().GotoXY(1, 3);
  auto halt = RunToHalt([&] { OpenDataFile(f, Name("EMPTY.DAT"), kLength); });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.status, kExitFailure);
  EXPECT_EQ(halt.report, Report(153, Name("EMPTY.DAT"), 0));
  // An end of line first, then the three lines.
  EXPECT_EQ(TheScreen().RowText(4), "File engine I/O error 153") << TheScreen().Dump();
  EXPECT_EQ(TheScreen().RowText(5), "File " + Name("EMPTY.DAT") + " Record 0");
  EXPECT_EQ(TheScreen().RowText(6), "Program aborted");
}

// Damaged files and wrong record numbers end in the report with this class
// and record number.
struct DamageCase {
  const char* what;
  std::vector<uint8_t> header;  // the first bytes of record 0 as stored
  int code;
  int record;
};

class DataFileDamageTest : public DataFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DataFileDamageTest, AllocationFromADamagedChainEndsInTheReport) {
  const DamageCase& c = GetParam();
  {
    DataFile f;
    CreateDataFile(f, Name("T.DAT"), kLength);
    int16_t n = 0;
    for (int i = 0; i < 3; ++i) StoreNewRecord(f, n, Record(9));  // records 1..3 in use
    CloseDataFile(f);
  }
  PatchFile("T.DAT", 0, c.header);
  DataFile f;
  OpenDataFile(f, Name("T.DAT"), kLength);
  ASSERT_TRUE(LastOpOK);
  EXPECT_FALSE(CheckFreeChain(f).empty()) << c.what;
  int16_t n = 0;
  auto halt = RunToHalt([&] {
    for (int i = 0; i < 5; ++i) AllocateRecord(f, n);
  });
  ASSERT_TRUE(halt.halted) << c.what;
  EXPECT_EQ(halt.report, Report(c.code, Name("T.DAT"), c.record)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, DataFileDamageTest,
    ::testing::Values(DamageCase{"head past the end", {9, 0, 1, 0}, 153, 9},
                      DamageCase{"head on the header", {0, 0, 1, 0}, 255, 0},
                      DamageCase{"negative head", {0xFE, 0xFF, 1, 0}, 255, -2},
                      DamageCase{"head on a record in use", {2, 0, 1, 0}, 255, 2},
                      DamageCase{"chain longer than its count", {3, 0, 0, 0}, 255, 3}));

// After a crash the header on disk is the one of the last close: its free
// chain may name a record that was reused and holds live data since.
TEST_F(DataFileTest, StaleChainNamingALiveRecordStopsWithoutOverwritingIt) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  for (int i = 1; i <= 3; ++i) StoreNewRecord(f, n, Record(static_cast<uint8_t>(i)));
  FreeRecord(f, 2);
  CloseDataFile(f);  // the header says: record 2 is free
  OpenDataFile(f, Name("T.DAT"), kLength);
  StoreNewRecord(f, n, Record(0x42));
  ASSERT_EQ(n, 2);
  f.file.reset();  // the program ends without closing the file
  const std::vector<uint8_t> before = FileBytes("T.DAT");

  OpenDataFile(f, Name("T.DAT"), kLength);
  ASSERT_EQ(f.FreeHead, 2);
  auto halt = RunToHalt([&] { StoreNewRecord(f, n, Record(0x77)); });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(255, Name("T.DAT"), 2));
  EXPECT_EQ(RecordBytes("T.DAT", 2), Record(0x42));
  EXPECT_EQ(FileBytes("T.DAT"), before);
}

// A free record whose link leads nowhere is not handed out either.
TEST_F(DataFileTest, FreeLinkOutsideTheFileStopsAtTheRecordHoldingIt) {
  for (int16_t link : {9, 5, -2, -32768}) {
    DataFile f;
    CreateDataFile(f, Name("T.DAT"), kLength);
    int16_t n = 0;
    for (int i = 1; i <= 4; ++i) StoreNewRecord(f, n, Record(static_cast<uint8_t>(i)));
    FreeRecord(f, 3);
    CloseDataFile(f);
    PatchFile("T.DAT", 3 * kLength,
              {static_cast<uint8_t>(link & 0xFF), static_cast<uint8_t>((link >> 8) & 0xFF)});
    OpenDataFile(f, Name("T.DAT"), kLength);
    EXPECT_FALSE(CheckFreeChain(f).empty()) << link;
    auto halt = RunToHalt([&] { AllocateRecord(f, n); });
    ASSERT_TRUE(halt.halted) << link;
    EXPECT_EQ(halt.report, Report(255, Name("T.DAT"), 3)) << link;
    EXPECT_EQ(f.FreeHead, 3) << link;
    EXPECT_EQ(f.FreeCount, 1) << link;
    f.file.reset();
  }
}

TEST_F(DataFileTest, RecordNumbersOutsideTheFileEndInTheReport) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  StoreNewRecord(f, n, Record(1));
  std::vector<uint8_t> buffer(kLength);
  struct Case {
    std::function<void()> call;
    int code;
    int record;
  };
  const Case cases[] = {
      {[&] { ReadRecord(f, 2, buffer); }, 153, 2}, {[&] { ReadRecord(f, -1, buffer); }, 255, -1},
      {[&] { ReadRecord(f, 0, buffer); }, 255, 0}, {[&] { WriteRecord(f, 5, buffer); }, 255, 5},
      {[&] { FreeRecord(f, 0); }, 255, 0},         {[&] { FreeRecord(f, 2); }, 255, 2},
  };
  for (const Case& c : cases) {
    auto halt = RunToHalt(c.call);
    ASSERT_TRUE(halt.halted);
    EXPECT_EQ(halt.report, Report(c.code, Name("T.DAT"), c.record));
  }
}

TEST_F(DataFileTest, RecordNumbersStopAt32766) {
  constexpr int16_t kSmall = 8;
  DataFile f;
  CreateDataFile(f, Name("BIG.DAT"), kSmall);
  CloseDataFile(f);
  std::filesystem::resize_file(Name("BIG.DAT"), 32766u * kSmall);
  OpenDataFile(f, Name("BIG.DAT"), kSmall);
  int16_t n = 0;
  AllocateRecord(f, n);
  EXPECT_EQ(n, 32766);
  auto halt = RunToHalt([&] { AllocateRecord(f, n); });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(255, Name("BIG.DAT"), 32767));
  EXPECT_EQ(n, 32766);

  // A file longer than 32,767 records is no engine file.
  f.file.reset();
  std::filesystem::resize_file(Name("BIG.DAT"), 32768u * kSmall);
  DataFile big;
  halt = RunToHalt([&] { OpenDataFile(big, Name("BIG.DAT"), kSmall); });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(255, Name("BIG.DAT"), 0));
}

TEST_F(DataFileTest, FullDiskEndsInTheReportAndKeepsEarlierRecords) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  Faulty().SetWriteBudget(2 * kLength + 5);
  StoreNewRecord(f, n, Record(1));
  StoreNewRecord(f, n, Record(2));
  auto halt = RunToHalt([&] { StoreNewRecord(f, n, Record(3)); });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.status, kExitFailure);
  EXPECT_EQ(halt.report, Report(240, Name("T.DAT"), 3));
  EXPECT_EQ(RecordBytes("T.DAT", 1), Record(1));
  EXPECT_EQ(RecordBytes("T.DAT", 2), Record(2));
}

// Whole-file work moves records in blocks: appends gathered into one write,
// reads served from one block read ahead, and every read sees the latest
// write, in the block or not. Without bulk transfer each record is one
// transfer.
TEST_F(DataFileTest, BulkTransferMovesBlocksAndReadsSeeTheLatestWrites) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  StartBulkTransfer(f);
  int64_t writes = Faulty().writes();
  int16_t n = 0;
  for (int i = 1; i <= 1000; ++i) StoreNewRecord(f, n, Record(static_cast<uint8_t>(i % 200 + 1)));
  std::vector<uint8_t> got(kLength);
  ReadRecord(f, 999, got);  // still gathered
  EXPECT_EQ(got, Record(999 % 200 + 1));
  EndBulkTransfer(f);
  EXPECT_EQ(Faulty().writes(), writes + 1);
  EXPECT_EQ(RecordBytes("T.DAT", 1000), Record(1000 % 200 + 1));

  StartBulkTransfer(f);
  int64_t reads = Faulty().reads();
  for (int16_t r = 1; r <= 1000; ++r) {
    ReadRecord(f, r, got);
    ASSERT_EQ(got, Record(static_cast<uint8_t>(r % 200 + 1))) << r;
  }
  EXPECT_EQ(Faulty().reads(), reads + 1);
  FreeRecord(f, 500);  // a record in the block read ahead
  ReadRecord(f, 500, got);
  EXPECT_EQ(GetInt16LE(got.data()), -1);
  EndBulkTransfer(f);

  reads = Faulty().reads();
  writes = Faulty().writes();
  for (int16_t r = 1; r <= 10; ++r) ReadRecord(f, r, got);
  WriteRecord(f, 3, Record(7));
  EXPECT_EQ(Faulty().reads(), reads + 10);
  EXPECT_EQ(Faulty().writes(), writes + 1);
  CloseDataFile(f);
  EXPECT_EQ(RecordBytes("T.DAT", 3), Record(7));
}

// A disk that fills in the middle of a block of appended records: the
// records that fitted stay, and the report names the first that did not, as
// when each record was written on its own.
TEST_F(DataFileTest, AFullDiskInGatheredAppendsNamesTheRecordThatDidNotFit) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  StartBulkTransfer(f);
  Faulty().SetWriteBudget(700 * kLength + 5);
  auto halt = RunToHalt([&] {
    int16_t n = 0;
    for (int i = 1; i <= 1000; ++i) StoreNewRecord(f, n, Record(static_cast<uint8_t>(i % 200 + 1)));
    EndBulkTransfer(f);
  });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(240, Name("T.DAT"), 701));
  EXPECT_EQ(RecordBytes("T.DAT", 1), Record(2));
  EXPECT_EQ(RecordBytes("T.DAT", 700), Record(101));
}

// Reads fail where they touch one record of the file, as on a bad sector.
class BadRecordFileSystem final : public ForwardingFileSystem {
 public:
  BadRecordFileSystem(FileSystem& target, int64_t bad_offset, int64_t bad_length)
      : ForwardingFileSystem(target), from_(bad_offset), to_(bad_offset + bad_length) {}

 protected:
  std::unique_ptr<BlockFile> WrapFile(std::string_view, std::unique_ptr<BlockFile> file) override {
    return std::make_unique<File>(std::move(file), from_, to_);
  }

 private:
  class File final : public ForwardingBlockFile {
   public:
    File(std::unique_ptr<BlockFile> file, int64_t from, int64_t to)
        : ForwardingBlockFile(std::move(file)), from_(from), to_(to) {}
    int ReadAt(int64_t offset, void* buffer, size_t length) override {
      if (offset < to_ && offset + static_cast<int64_t>(length) > from_) return io::kReadError;
      return ForwardingBlockFile::ReadAt(offset, buffer, length);
    }

   private:
    int64_t from_, to_;
  };
  int64_t from_, to_;
};

// A block read ahead that fails is read again record by record: the records
// before the bad one are read, and the report names the bad one.
TEST_F(DataFileTest, AReadErrorInABlockReadAheadNamesItsRecord) {
  DataFile f;
  CreateDataFile(f, Name("T.DAT"), kLength);
  int16_t n = 0;
  for (int i = 1; i <= 1000; ++i) StoreNewRecord(f, n, Record(static_cast<uint8_t>(i % 200 + 1)));
  CloseDataFile(f);
  BadRecordFileSystem bad(Faulty(), 500 * kLength, kLength);
  FileSystem* const previous = Services().files;
  Services().files = &bad;
  int16_t last_read = 0;
  auto halt = RunToHalt([&] {
    OpenDataFile(f, Name("T.DAT"), kLength);
    StartBulkTransfer(f);
    std::vector<uint8_t> got(kLength);
    for (int16_t r = 1; r <= 1000; ++r) {
      ReadRecord(f, r, got);
      ASSERT_EQ(got, Record(static_cast<uint8_t>(r % 200 + 1))) << r;
      last_read = r;
    }
  });
  Services().files = previous;
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(153, Name("T.DAT"), 500));
  EXPECT_EQ(last_read, 499);
}

}  // namespace
}  // namespace kv
