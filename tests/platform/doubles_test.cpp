/*
 * Checks the file-system doubles that other tests use to bring about trouble: fixed disk space,
 * failing or cut writes, a power cut and write protection. The fixture makes a fresh directory and
 * a real file system, and each of its tests lays a double over that, works through the double and
 * then looks at what the directory holds. Cuts are armed by a count and reach the caller as a
 * thrown ProgramKilled or as an error code. For the power-cut double, open files are closed or
 * dropped before PowerCut puts the disk into its state after the failure. The last test covers the
 * figure for available memory and needs no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/file_doubles.hpp"
#include "platform/system_info.hpp"
#include "platform/text_files.hpp"

namespace kv {
namespace {

class FileDoublesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array, not a pointer to a literal, because mkdtemp writes the directory's real name over
    // the X characters.
    char templ[] = "/tmp/kvdoublesXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    real_ = MakePosixFileSystem();
  }
  void TearDown() override {
    // With an error code the removal reports trouble there instead of throwing out of the
    // teardown.
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }
  // Builds a full DOS name such as "C:/tmp/.../OAKS.DAT". The name may also be a pattern, or empty
  // for the directory itself.
  std::string Dos(const std::string& name) const { return "C:" + dir_ + "/" + name; }

  std::string dir_;
  // The doubles are given a reference to this object. They are locals of the test bodies, so they
  // are gone before the fixture destroys it.
  std::unique_ptr<FileSystem> real_;
};

TEST_F(FileDoublesTest, FixedSpaceReportsTheFiguresSetForDrivesThatExist) {
  FixedSpaceFileSystem files(*real_);
  EXPECT_EQ(files.DiskSize(3), real_->DiskSize(3));  // nothing set: the real figures
  // The low 32 bits of 5 << 32 are all zero, so a figure cut down to 32 bits anywhere on the way
  // would show up as 0.
  files.SetDiskFree(int64_t{5} << 32);               // beyond 32 bits
  files.SetDiskSize(int64_t{6} << 32);
  // Drives have their DOS numbers: 0 is the current drive, 1 is A, 3 is C and 4 is D. Only C
  // exists, so 0 and 3 get the figures set above while 1 and 4 answer -1.
  for (int drive : {0, 3}) {
    EXPECT_EQ(files.DiskFree(drive), int64_t{5} << 32);
    EXPECT_EQ(files.DiskSize(drive), int64_t{6} << 32);
  }
  EXPECT_EQ(files.DiskFree(1), -1);
  EXPECT_EQ(files.DiskSize(4), -1);

  // Everything else reaches the disk.
  std::unique_ptr<BlockFile> file;
  ASSERT_EQ(files.CreateFile(Dos("OAKS.DAT"), &file), io::kOk);
  EXPECT_EQ(file->WriteAt(0, "abc", 3), io::kOk);
  file->Close();
  ASSERT_EQ(files.FindFiles(Dos("*.DAT")).size(), 1u);
  EXPECT_EQ(files.FindFiles(Dos("*.DAT"))[0].Size, 3);
}

TEST_F(FileDoublesTest, FaultyCutsWritesAfterTheCount) {
  struct Case {
    FaultyFileSystem::Cut how;
    int code;
    int answer;
  };
  // With kFail the cut write answers the code that was handed in. With kDrop it claims success
  // though nothing is written, so the code plays no part.
  const Case cases[] = {
      {FaultyFileSystem::Cut::kFail, io::kWriteError, io::kWriteError},
      {FaultyFileSystem::Cut::kFail, io::kAccessDenied, io::kAccessDenied},
      {FaultyFileSystem::Cut::kDrop, io::kWriteError, io::kOk},
  };
  for (const Case& c : cases) {
    FaultyFileSystem files(*real_);
    std::unique_ptr<BlockFile> a, b;
    ASSERT_EQ(files.CreateFile(Dos("A.DAT"), &a), io::kOk);
    ASSERT_EQ(files.CreateFile(Dos("B.DAT"), &b), io::kOk);
    EXPECT_EQ(a->WriteAt(0, "1", 1), io::kOk);
    // The allowance counts from this call, not from the first write: "1" is already through, "2"
    // and "3" use up the two, and "4" is cut. The total from writes() covers all four, the cut one
    // included.
    files.CutWritesAfter(2, c.how, c.code);
    EXPECT_EQ(b->WriteAt(0, "2", 1), io::kOk);
    EXPECT_EQ(a->WriteAt(1, "3", 1), io::kOk);
    EXPECT_EQ(b->WriteAt(1, "4", 1), c.answer);  // the cut counts writes to every file
    EXPECT_EQ(files.writes(), 4);
    int64_t size = 0;
    ASSERT_EQ(b->Size(&size), io::kOk);
    EXPECT_EQ(size, 1) << "a cut write reaches no disk";
    // Healing lets writes through again on handles that are already open, so "5" lands at offset
    // 1, where "4" was lost.
    files.Heal();
    EXPECT_EQ(b->WriteAt(1, "5", 1), io::kOk);
    ASSERT_EQ(b->Size(&size), io::kOk);
    EXPECT_EQ(size, 2);
  }
}

TEST_F(FileDoublesTest, AKillStopsAtTheCutWriteAndLosesEveryLaterOne) {
  FaultyFileSystem files(*real_);
  std::unique_ptr<BlockFile> a;
  ASSERT_EQ(files.CreateFile(Dos("A.DAT"), &a), io::kOk);
  files.CutWritesAfter(1, FaultyFileSystem::Cut::kKill);
  EXPECT_EQ(a->WriteAt(0, "1", 1), io::kOk);
  // Using up the allowance is not yet the cut; the flag changes only when a further write is
  // tried.
  EXPECT_FALSE(files.cut());
  try {
    // The kill arrives as an exception, so a return from this call is itself the failure. The
    // number it carries is 1, as one write went through before it.
    a->WriteAt(1, "2", 1);
    ADD_FAILURE() << "the cut write came back";
  } catch (const ProgramKilled& killed) {
    EXPECT_EQ(killed.write, 1);
  }
  EXPECT_TRUE(files.cut());
  // Answers kOk instead of throwing again, since an exception that leaves a destructor during
  // unwinding would end the whole test program.
  EXPECT_EQ(a->WriteAt(2, "3", 1), io::kOk);  // unwinding code writes in vain
  int64_t size = 0;
  ASSERT_EQ(a->Size(&size), io::kOk);
  EXPECT_EQ(size, 1);
}

TEST_F(FileDoublesTest, FaultyFillsTheDiskPartWayAndRefusesOpensOnDemand) {
  FaultyFileSystem files(*real_);
  std::unique_ptr<BlockFile> a;
  ASSERT_EQ(files.CreateFile(Dos("A.DAT"), &a), io::kOk);
  // The budget is in bytes, not writes. "abc" leaves room for 2, so "defg" puts down "de" and
  // answers an error, and "h" finds no room. All three attempts count as writes.
  files.SetWriteBudget(5);
  EXPECT_EQ(a->WriteAt(0, "abc", 3), io::kOk);
  EXPECT_EQ(a->WriteAt(3, "defg", 4), io::kWriteError);  // "de" still lands
  EXPECT_EQ(a->WriteAt(5, "h", 1), io::kWriteError);
  char back[5] = {};
  EXPECT_EQ(a->ReadAt(0, back, 5), io::kOk);
  EXPECT_EQ(std::string(back, 5), "abcde");
  EXPECT_EQ(files.reads(), 1);
  EXPECT_EQ(files.writes(), 3);

  // From here opening and creating give set answers whatever the disk holds: A.DAT exists and
  // still cannot be opened, and the refused create leaves no entry for B.DAT.
  files.AnswerOpen(io::kTooManyFiles);
  files.AnswerCreate(io::kAccessDenied);
  std::unique_ptr<BlockFile> b;
  EXPECT_EQ(files.OpenFile(Dos("A.DAT"), OpenMode::kReadOnly, &b), io::kTooManyFiles);
  EXPECT_EQ(files.CreateFile(Dos("B.DAT"), &b), io::kAccessDenied);
  EXPECT_TRUE(files.FindFiles(Dos("B.DAT")).empty());
}

// The power-cut double against the bytes and entries a cut must leave.
class PowerCutTest : public FileDoublesTest {
 protected:
  // Reads the disk directly, past the double. A file that is not there also gives an empty string,
  // so a test that must tell the two apart asks Exists as well.
  std::string Bytes(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }
  // Writes past the double, which therefore does not count these bytes as unsynced. The temporary
  // stream closes at the end of the statement, so they are in the file before the next line runs.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  // A failed assertion in a helper leaves only the helper; the test that called it runs on, marked
  // as failed.
  void Write(BlockFile& file, int64_t offset, const std::string& bytes) {
    ASSERT_EQ(file.WriteAt(offset, bytes.data(), bytes.size()), io::kOk);
  }
};

TEST_F(PowerCutTest, ACutKeepsWhatWasSyncedAndLosesTheRest) {
  struct Case {
    const char* what;
    bool sync_file;
    bool sync_directory;
    bool exists;        // after the cut
    const char* bytes;  // after the cut, when it exists
  };
  // A new file, "new" written to it: its bytes need its sync, its name the
  // directory's.
  const Case fresh[] = {
      {"nothing synced", false, false, false, ""},
      {"the file synced", true, false, false, ""},
      {"the directory synced", false, true, true, ""},
      {"both synced", true, true, true, "new"},
  };
  for (const Case& c : fresh) {
    SCOPED_TRACE(c.what);
    // Each case needs a name that is not there yet. The third one leaves an empty N.DAT behind,
    // which would turn the fourth into a test of an existing file.
    std::filesystem::remove(dir_ + "/N.DAT");
    PowerCutFileSystem files(*real_);
    std::unique_ptr<BlockFile> file;
    ASSERT_EQ(files.CreateFile(Dos("N.DAT"), &file), io::kOk);
    Write(*file, 0, "new");
    if (c.sync_file) {
      EXPECT_EQ(file->Sync(), io::kOk);
    }
    if (c.sync_directory) {
      EXPECT_EQ(files.SyncDirectory(Dos("N.DAT")), io::kOk);
    }
    file->Close();
    ASSERT_TRUE(files.PowerCut());
    EXPECT_EQ(Exists("N.DAT"), c.exists);
    if (c.exists) {
      EXPECT_EQ(Bytes("N.DAT"), c.bytes);
    }
  }

  // A file there before: emptied by a create, or written in place, it keeps
  // its old bytes until the change is synced; writes after the sync are lost.
  for (bool recreate : {false, true}) {
    SCOPED_TRACE(recreate ? "created again" : "written in place");
    Put("OLD.DAT", "old bytes");
    PowerCutFileSystem files(*real_);
    std::unique_ptr<BlockFile> file;
    // Creating empties the file at once while opening leaves its bytes, yet after a cut without a
    // sync both must show the old text.
    ASSERT_EQ(recreate ? files.CreateFile(Dos("OLD.DAT"), &file)
                       : files.OpenFile(Dos("OLD.DAT"), OpenMode::kReadWrite, &file),
              io::kOk);
    Write(*file, 0, "NEW");
    file->Close();
    ASSERT_TRUE(files.PowerCut());
    EXPECT_EQ(Bytes("OLD.DAT"), "old bytes");

    // The same double goes on working after a cut, but the file has to be opened anew.
    ASSERT_EQ(files.OpenFile(Dos("OLD.DAT"), OpenMode::kReadWrite, &file), io::kOk);
    Write(*file, 0, "NEW");
    EXPECT_EQ(file->Sync(), io::kOk);
    // "old bytes" is 9 characters long, so this write appends. The synced "NEW" replaces the first
    // three characters and stays, giving "NEW bytes"; the appended text comes after the sync and
    // is lost.
    Write(*file, 9, " and more");
    file->Close();
    ASSERT_TRUE(files.PowerCut());
    EXPECT_EQ(Bytes("OLD.DAT"), "NEW bytes");
  }

  // A removed file is back until its directory is synced.
  Put("GONE.DAT", "kept");
  PowerCutFileSystem files(*real_);
  ASSERT_EQ(files.RemoveFile(Dos("GONE.DAT")), io::kOk);
  ASSERT_TRUE(files.PowerCut());
  EXPECT_EQ(Bytes("GONE.DAT"), "kept");
  // The cut has brought the file back, so it can be removed a second time. The lower-case name
  // must find GONE.DAT as well.
  ASSERT_EQ(files.RemoveFile(Dos("gone.dat")), io::kOk);
  ASSERT_EQ(files.SyncDirectory(Dos("OTHER.DAT")), io::kOk);  // any name in the directory
  ASSERT_TRUE(files.PowerCut());
  EXPECT_FALSE(Exists("GONE.DAT"));
}

TEST_F(PowerCutTest, TheMachineStopsAtTheCutEventAndDoesNothingAfterIt) {
  Put("A.DAT", "....");
  PowerCutFileSystem files(*real_);
  std::unique_ptr<BlockFile> file;
  ASSERT_EQ(files.OpenFile(Dos("A.DAT"), OpenMode::kReadWrite, &file), io::kOk);
  // Syncs count as events along with writes. That is why the exception below carries 2 although
  // only one write went through before it.
  files.CutAfter(2);  // a write and a sync happen; the second write is the cut
  Write(*file, 0, "1");
  EXPECT_EQ(file->Sync(), io::kOk);
  try {
    file->WriteAt(1, "2", 1);
    ADD_FAILURE() << "the cut write came back";
  } catch (const ProgramKilled& killed) {
    EXPECT_EQ(killed.write, 2);
  }
  EXPECT_TRUE(files.cut());
  // The Write helper asserts kOk, so this line also checks that a stopped machine goes on
  // answering success.
  Write(*file, 2, "3");  // unwinding code writes in vain
  EXPECT_EQ(file->Sync(), io::kOk);
  EXPECT_EQ(files.SyncDirectory(Dos("A.DAT")), io::kOk);
  // Read before PowerCut is called, so this shows that the later writes never reached the disk,
  // not merely that they were undone. The event count stays at 2 too: neither the cut write nor
  // the calls after it are added.
  EXPECT_EQ(Bytes("A.DAT"), "1...");
  EXPECT_EQ(files.events(), 2);
  file->Close();
  ASSERT_TRUE(files.PowerCut());
  EXPECT_EQ(Bytes("A.DAT"), "1...");
  // PowerCut also ends the stopped state.
  EXPECT_FALSE(files.cut());
}

// A replacement is the old file until its Close, then the new one, durable.
TEST_F(PowerCutTest, AReplacementTakesThePlaceForGoodAtItsCloseAndNotBefore) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "cut before its close");
    Put("OAKS.TXT", "old text");
    PowerCutFileSystem files(*real_);
    std::unique_ptr<BlockFile> file;
    ASSERT_EQ(files.CreateReplacement(Dos("OAKS.TXT"), &file), io::kOk);
    Write(*file, 0, "new");
    // Armed after the text is written, so the Close is the next event: with an allowance of 0 it
    // is the cut, with 1 it goes through.
    files.CutAfter(closed ? 1 : 0);
    try {
      file->Close();
      // One of the two branches runs in each round, so both a Close that wrongly returns and one
      // that wrongly throws are caught.
      EXPECT_TRUE(closed);
    } catch (const ProgramKilled&) {
      EXPECT_FALSE(closed);
    }
    // When the Close was cut the handle is still held here, and it has to be dropped before the
    // power cut is played out.
    file.reset();
    ASSERT_TRUE(files.PowerCut());
    EXPECT_EQ(Bytes("OAKS.TXT"), closed ? "new" : "old text");
  }
}

TEST_F(PowerCutTest, SomeUnsyncedWritesMayLandInAnyCombination) {
  std::set<std::string> outcomes;
  // Two unsynced writes can each land or not, which makes four outcomes. The seed picks one, and
  // the 32 seeds together must reach all four and nothing else. The file is put back to "...."
  // each time, so no round builds on the one before.
  for (uint32_t seed = 0; seed < 32; ++seed) {
    Put("A.DAT", "....");
    PowerCutFileSystem files(*real_);
    std::unique_ptr<BlockFile> file;
    ASSERT_EQ(files.OpenFile(Dos("A.DAT"), OpenMode::kReadWrite, &file), io::kOk);
    Write(*file, 0, "a");
    Write(*file, 3, "d");
    file->Close();
    ASSERT_TRUE(files.PowerCut(PowerCutFileSystem::Unsynced::kSome, seed));
    outcomes.insert(Bytes("A.DAT"));
  }
  EXPECT_EQ(outcomes, (std::set<std::string>{"....", "a...", "...d", "a..d"}));
}

// A replacement through the faulty double: a disk that fills while the
// text is written, or a rename that fails, leaves the old file whole and
// nothing beside it; one that succeeds is counted.
TEST_F(FileDoublesTest, AFailedReplacementLeavesTheOldFile) {
  std::ofstream(dir_ + "/OAKS.TXT") << "old text";
  auto old_text = [&] {
    std::ifstream in(dir_ + "/OAKS.TXT");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Counts what lies in the directory, so 1 means that OAKS.TXT is alone and no half-written text
  // was left beside it.
  auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(dir_),
                         std::filesystem::directory_iterator());
  };
  FaultyFileSystem files(*real_);
  std::unique_ptr<TextWriter> writer;

  files.SetWriteBudget(4);
  ASSERT_EQ(ReplaceTextFile(files, Dos("OAKS.TXT"), &writer), io::kOk);
  // The line needs far more than the 4 bytes allowed. The failure is looked for at Close, so a
  // caller that skips its result would take the text as saved.
  writer->WriteLine("a line longer than the room");
  EXPECT_EQ(writer->Close(), io::kWriteError);
  EXPECT_EQ(old_text(), "old text");
  EXPECT_EQ(entries(), 1);
  // Takes the byte limit away, so the next failure can come only from the commit.
  files.Heal();

  // Here the text is written in full and only the last step, taking the old file's place, is
  // refused. The old file must survive that too, and commits() stays at 0 because it counts
  // successes alone.
  files.FailCommits(io::kAccessDenied);
  ASSERT_EQ(ReplaceTextFile(files, Dos("OAKS.TXT"), &writer), io::kOk);
  writer->WriteLine("complete");
  EXPECT_EQ(writer->Close(), io::kAccessDenied);
  EXPECT_EQ(old_text(), "old text");
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(files.commits(), 0);

  // Passing kOk switches the failure off again.
  files.FailCommits(io::kOk);
  ASSERT_EQ(ReplaceTextFile(files, Dos("OAKS.TXT"), &writer), io::kOk);
  writer->WriteLine("complete");
  EXPECT_EQ(writer->Close(), io::kOk);
  // The writer ends its line with a carriage return and a line feed. Reading on a POSIX system
  // translates neither, so both show up in the comparison.
  EXPECT_EQ(old_text(), "complete\r\n");
  EXPECT_EQ(files.commits(), 1);

  // This refusal comes when the replacement is opened, before any text could be written.
  files.AnswerReplace(io::kTooManyFiles);
  EXPECT_EQ(ReplaceTextFile(files, Dos("OAKS.TXT"), &writer), io::kTooManyFiles);
}

// Files that may only be read, and a disk that may only be read: opens for
// writing are refused for what exists, and on the read-only disk nothing is
// made, replaced or removed; reading goes on as before.
TEST_F(FileDoublesTest, WriteProtectedRefusesWhatWouldWrite) {
  std::ofstream(dir_ + "/OAKS.DAT") << "data";
  using Scope = WriteProtectedFileSystem::Scope;
  for (Scope scope : {Scope::kFiles, Scope::kDisk}) {
    SCOPED_TRACE(scope == Scope::kFiles ? "files" : "disk");
    WriteProtectedFileSystem files(*real_, scope);
    // The answer for a name that does not exist yet: protected files do not stop new ones from
    // being made, a protected disk does.
    const int made = scope == Scope::kFiles ? io::kOk : io::kAccessDenied;
    std::unique_ptr<BlockFile> file;
    EXPECT_EQ(files.OpenFile(Dos("OAKS.DAT"), OpenMode::kReadWrite, &file), io::kAccessDenied);
    EXPECT_EQ(files.OpenFile(Dos("OAKS.DAT"), OpenMode::kReadOnly, &file), io::kOk);
    file.reset();
    EXPECT_EQ(files.CreateFile(Dos("OAKS.DAT"), &file), io::kAccessDenied);
    EXPECT_EQ(files.CreateReplacement(Dos("OAKS.DAT"), &file), io::kAccessDenied);
    EXPECT_EQ(files.CreateFile(Dos("NEW.DAT"), &file), made);
    file.reset();
    // On the protected disk NEW.DAT was never made, and the answer is still that access is denied,
    // not that the file is missing.
    EXPECT_EQ(files.RemoveFile(Dos("NEW.DAT")), made == io::kOk ? io::kOk : io::kAccessDenied);
    // Only the one attempt to open for reading and writing counts; the creates, the replacement
    // and the read-only open do not.
    EXPECT_EQ(files.write_opens(), 1);
    const std::vector<DirEntry> found = files.FindFiles(Dos("*.DAT"));
    // NEW.DAT is gone again or was never made, so OAKS.DAT is the single match, and its entry must
    // carry the read-only attribute in both scopes.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Attributes & attr::kReadOnly, attr::kReadOnly);
  }
}

TEST_F(FileDoublesTest, FixedSpaceGivesADirectoryADiskOfItsOwn) {
  std::filesystem::create_directories(dir_ + "/plants/old");
  FixedSpaceFileSystem files(*real_);
  files.SetDiskFree(1'000'000);
  // The figure holds for the directory and everything below it, found without regard to case or a
  // trailing separator: "plants" and "PLANTS\OLD\" both give 2,000. Its parent and the working
  // directory keep the general figure, and a directory that does not exist answers -1.
  files.SetOtherDisk(Dos("PLANTS\\"), 2'000);
  EXPECT_EQ(files.DiskFree(0), 1'000'000);
  EXPECT_EQ(files.DiskFreeAt(""), 1'000'000);
  EXPECT_EQ(files.DiskFreeAt(Dos("plants")), 2'000);
  EXPECT_EQ(files.DiskFreeAt(Dos("PLANTS\\OLD\\")), 2'000);
  EXPECT_EQ(files.DiskFreeAt(Dos("")), 1'000'000);
  EXPECT_EQ(files.DiskFreeAt(Dos("NOPE\\")), -1);
}

TEST(SystemInfoTest, ReadsMemAvailableFromMeminfo) {
  struct Case {
    std::string text;
    int64_t bytes;
  };
  // A kB counts as 1024 bytes, so 3 kB gives 3072, and the line may lack its line feed. The answer
  // is -1 when the entry is absent, has no number, uses another unit or holds a number too large
  // for 64 bits; MemTotal and MemFree are not taken in its place.
  const Case cases[] = {
      {"MemTotal:       16303264 kB\nMemFree:  1000 kB\nMemAvailable:   12345 kB\n",
       12345 * int64_t{1024}},
      {"MemAvailable: 3 kB", 3072},
      {"MemTotal: 5 kB\n", -1},
      {"MemAvailable:  kB\n", -1},
      {"MemAvailable: 12 MB\n", -1},
      {"MemAvailable: 99999999999999999999999 kB\n", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MemAvailableFromMeminfo(c.text), c.bytes) << c.text;
  // This asks the machine the test runs on, so no exact figure can be expected, only that one was
  // found.
  EXPECT_GT(MakeLinuxSystemInfo()->AvailableMemory(), 0);

  FixedSystemInfo fixed;
  fixed.SetAvailableMemory(1000);
  EXPECT_EQ(fixed.AvailableMemory(), 1000);
}

}  // namespace
}  // namespace kv
