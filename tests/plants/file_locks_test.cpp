// One program per file: while one program has a file open, another program
// (a child process here) is refused the opens that would share it unsafely,
// and a refused open or create changes nothing on disk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../store/store_test_support.hpp"
#include "other_program.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "platform/files.hpp"
#include "store/tree_check.hpp"
#include "ui/catalog.hpp"

namespace kv {
namespace {

using reliability_test::OtherProgram;

class FileLocksTest : public store_test::EngineTest {
 protected:
  // The three files of a set as bytes, to show that nothing was written.
  std::vector<std::vector<uint8_t>> SetBytes(const std::string& base) const {
    return {FileBytes(base + std::string(edition::DataExt)),
            FileBytes(base + std::string(edition::SciExt)),
            FileBytes(base + std::string(edition::ComExt))};
  }

  PlantRec Plant(const char* sci, const char* common) {
    PlantRec rec{};
    SetFieldText(rec, 1, sci);
    rec.CommonName = common;
    return rec;
  }
};

enum class Attempt { kOpenReadWrite, kOpenReadOnly, kCreate, kReplace };

int Try(FileSystem& files, const std::string& name, Attempt attempt) {
  std::unique_ptr<BlockFile> file;
  switch (attempt) {
    case Attempt::kOpenReadWrite:
      return files.OpenFile(name, OpenMode::kReadWrite, &file);
    case Attempt::kOpenReadOnly:
      return files.OpenFile(name, OpenMode::kReadOnly, &file);
    case Attempt::kCreate:
      return files.CreateFile(name, &file);
    case Attempt::kReplace:
      return files.CreateReplacement(name, &file);
  }
  return io::kOther;
}

TEST_F(FileLocksTest, AFileOpenInAnotherProgramIsSharedOnlyForReading) {
  struct Case {
    OpenMode held;
    Attempt attempt;
    int answer;
  };
  const Case cases[] = {
      {OpenMode::kReadWrite, Attempt::kOpenReadWrite, io::kLocked},
      {OpenMode::kReadWrite, Attempt::kOpenReadOnly, io::kLocked},
      {OpenMode::kReadWrite, Attempt::kCreate, io::kLocked},
      {OpenMode::kReadWrite, Attempt::kReplace, io::kLocked},
      {OpenMode::kReadOnly, Attempt::kOpenReadWrite, io::kLocked},
      {OpenMode::kReadOnly, Attempt::kOpenReadOnly, io::kOk},
      {OpenMode::kReadOnly, Attempt::kCreate, io::kLocked},
      {OpenMode::kReadOnly, Attempt::kReplace, io::kLocked},
  };
  const std::string name = Name("HELD.DAT");
  const std::vector<uint8_t> content = {'k', 'e', 'p', 't'};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << static_cast<int>(c.held) << ", attempt "
                                    << static_cast<int>(c.attempt));
    WriteFileBytes("HELD.DAT", content);
    std::unique_ptr<BlockFile> held;
    OtherProgram other([&] { return posix_->OpenFile(name, c.held, &held) == io::kOk; });
    ASSERT_TRUE(other.ready());
    EXPECT_EQ(Try(*posix_, name, c.attempt), c.answer);
    // A refused create has not emptied the other program's file.
    EXPECT_EQ(FileBytes("HELD.DAT"), content);
    // The lock goes with the program, however it ends.
    other.Kill();
    EXPECT_EQ(Try(*posix_, name, c.attempt), io::kOk);
  }
}

// Two handles on one file inside one program are refused in the same way:
// a set named twice (as the set to merge into and one to merge from, say)
// is never open twice.
TEST_F(FileLocksTest, ASecondOpenInTheSameProgramIsRefusedUntilTheFirstCloses) {
  std::unique_ptr<BlockFile> first;
  ASSERT_EQ(posix_->CreateFile(Name("ONE.DAT"), &first), io::kOk);
  EXPECT_EQ(Try(*posix_, Name("one.dat"), Attempt::kOpenReadWrite), io::kLocked);
  ASSERT_EQ(first->Close(), io::kOk);
  EXPECT_EQ(Try(*posix_, Name("ONE.DAT"), Attempt::kOpenReadWrite), io::kOk);
}

// A set that another program has open: making a new set of that name is
// refused with the alert of a set in use and empties none of its files.
TEST_F(FileLocksTest, ASetOpenInAnotherProgramIsNotReplaced) {
  const std::string base = Name("OAKS");
  FileSet mine;
  ASSERT_EQ(CreateSetFiles(mine, base), 0);
  StorePlant(mine, Plant("Quercus alba", "White Oak"));
  CloseSetFiles(mine);

  FileSet theirs;
  OtherProgram other([&] { return OpenSetFiles(theirs, base) == 0; });
  ASSERT_TRUE(other.ready());
  const auto before = SetBytes(base);
  store_test::Halt halt =
      store_test::RunToHalt([&] { EXPECT_EQ(CreateSetFiles(mine, base), kAlertSetInUse); });
  EXPECT_FALSE(halt.halted) << halt.report;
  EXPECT_EQ(mine.Data.file, nullptr);
  EXPECT_EQ(SetBytes(base), before);
}

// Opening a set that another program has open is refused with the alert of
// a set in use, for reading and writing and for reading only, without ending
// the program.
TEST_F(FileLocksTest, ASetOpenInAnotherProgramIsRefusedAndNothingIsWritten) {
  const std::string base = Name("OAKS");
  FileSet mine;
  ASSERT_EQ(CreateSetFiles(mine, base), 0);
  StorePlant(mine, Plant("Quercus alba", "White Oak"));
  CloseSetFiles(mine);

  FileSet theirs;
  OtherProgram other([&] {
    if (OpenSetFiles(theirs, base) != 0) return false;
    StorePlant(theirs, Plant("Acer rubrum", "Red Maple"));
    return true;
  });
  ASSERT_TRUE(other.ready());
  const auto before = SetBytes(base);

  store_test::Halt halt = store_test::RunToHalt([&] {
    for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kReadOnly}) {
      EXPECT_EQ(OpenSetFiles(mine, base, mode), kAlertSetInUse);
      EXPECT_EQ(mine.Data.file, nullptr);
    }
  });
  EXPECT_FALSE(halt.halted) << halt.report;
  EXPECT_EQ(SetBytes(base), before);

  // Once the other program has gone (killed: its headers were never
  // written) the set opens again, and the record it added is there.
  other.Kill();
  ASSERT_EQ(OpenSetFiles(mine, base), 0);
  EXPECT_EQ(RecordCount(mine.Data), 3);
  EXPECT_TRUE(CheckIndexTree(mine.SciIndex, RecordCount(mine.Data)).empty());
  CloseSetFiles(mine);
}

}  // namespace
}  // namespace kv
