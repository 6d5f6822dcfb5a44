/*
 * Runs the POSIX implementation of the FileSystem interface against real directories under /tmp.
 * Each fixture test starts with an empty directory and a new FileSystem; Put, Get and OnDisk reach
 * the disk directly by Unix name, while Dos() turns the same name into the backslash form passed
 * to the calls under test. The expected answers thus come from plain system calls or from bytes
 * the test wrote itself. The last test needs no directory and checks how errno values map onto the
 * io codes that the other tests expect.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/text_files.hpp"

namespace kv {
namespace {

// A fresh directory under /tmp, removed afterwards. Dos() gives the DOS name
// of a file in it ("C:\tmp\kv...\NAME").
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's in place, so the template has to be a
    // writable array and not a pointer to a literal.
    char templ[] = "/tmp/kvfilesXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    files_ = MakePosixFileSystem();
  }
  void TearDown() override {
    std::error_code error;
    // The error_code overload reports a failed removal as a test failure instead of throwing out
    // of TearDown.
    std::filesystem::remove_all(dir_, error);
    EXPECT_FALSE(error) << error.message();
  }

  // The drive goes in front and each slash is turned, so with dir_ "/tmp/kvfilesAb12Cd" the name
  // "NOPE\*.DAT" becomes "C:\tmp\kvfilesAb12Cd\NOPE\*.DAT". The letters keep their case; tests
  // that want another case pass it in the name.
  std::string Dos(const std::string& name) const {
    std::string dos = "C:" + dir_ + "\\" + name;
    for (char& c : dos)
      if (c == '/') c = '\\';
    return dos;
  }
  void Put(const std::string& name, const std::string& bytes) const {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes it,
    // so the bytes are in the file before the next call looks. Binary mode and an explicit string
    // keep them exactly as given.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, just as an empty file does. Where the difference
  // matters, pair this with OnDisk().
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool OnDisk(const std::string& name) const {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as being on disk; stat would report
    // it as missing.
    return ::lstat((dir_ + "/" + name).c_str(), &st) == 0;
  }
  // The names of the directory in its own order, kept when in keep.
  std::vector<std::string> DirectoryOrder(const std::vector<std::string>& keep) const {
    std::vector<std::string> names;
    // The order readdir gives is up to the file system, so expected lists cannot be written down
    // in advance. Reading the directory here gives the order to compare with; the order of keep
    // has no influence, and a name in keep that is not on disk is left out.
    DIR* d = ::opendir(dir_.c_str());
    while (const dirent* e = ::readdir(d))
      for (const std::string& k : keep)
        if (k == e->d_name) names.push_back(k);
    ::closedir(d);
    return names;
  }

  // Unix path of the directory, without a trailing slash; the helpers add the separator.
  std::string dir_;
  std::unique_ptr<FileSystem> files_;
};

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.Name);
  return names;
}

using FileSystemTest = TempDirTest;

// Wildcards see only names that fit eight characters, a dot and three more. That leaves out
// longfilename.dat, whose base has twelve characters, and a.b.dat, which has two dots, though both
// end in .dat.
TEST_F(FileSystemTest, FindFilesSeesMatching83NamesInDirectoryOrder) {
  Put("oaks.dat", "12345");
  Put("Maple.DAT", "");
  Put("longfilename.dat", "");
  Put("notes.txt", "");
  Put("README", "");
  Put("a.b.dat", "");
  ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ + "/TREES.DAT").c_str(), 0755), 0);

  std::vector<DirEntry> dat = files_->FindFiles(Dos("*.DAT"));
  EXPECT_EQ(Names(dat), DirectoryOrder({"oaks.dat", "Maple.DAT", "TREES.DAT"}));
  for (const DirEntry& e : dat) {
    SCOPED_TRACE(e.Name);
    EXPECT_EQ(e.Attributes & attr::kDirectory, e.Name == "TREES.DAT" ? attr::kDirectory : 0);
    // The directory TREES.DAT must report size 0, whatever size the file system itself gives for a
    // directory.
    EXPECT_EQ(e.Size, e.Name == "oaks.dat" ? 5 : 0);
  }
  // A pattern without a dot matches only names without an extension, so "*" finds README and sub.
  EXPECT_EQ(Names(files_->FindFiles(Dos("*"))), DirectoryOrder({"README", "sub"}));
  // "*.*" also takes names that have no extension. The comparison is exact, so it shows too that
  // "." and ".." are not returned.
  EXPECT_EQ(Names(files_->FindFiles(Dos("*.*"))),
            DirectoryOrder({"oaks.dat", "Maple.DAT", "notes.txt", "README", "sub", "TREES.DAT"}));
  // The question mark stands for the M, and the rest matches in either case.
  EXPECT_EQ(Names(files_->FindFiles(Dos("?APLE.dat"))), std::vector<std::string>{"Maple.DAT"});
  // Here the whole path is in upper case, not just the last part, so the directories on the way
  // have to be matched without regard to case as well.
  std::string upper = Dos("*.DAT");
  // toupper is defined only for unsigned char values and EOF, hence the inner cast for a char that
  // may be negative.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Names(files_->FindFiles(upper)), Names(dat)) << upper;
}

TEST_F(FileSystemTest, FindFilesOfAPlainNameFindsThatEntry) {
  Put("kvw191.def", "x");
  Put("longfilename.dat", "");
  ASSERT_EQ(::mkdir((dir_ + "/plants").c_str(), 0755), 0);
  struct Case {
    std::string name;
    std::vector<std::string> found;
  };
  // Without a wildcard the 8.3 limit does not apply, so longfilename.dat is found here although
  // "*.DAT" skips it. A trailing backslash names the inside of a directory and no entry, so
  // "PLANTS\" finds nothing while "PLANTS" finds the directory.
  const Case cases[] = {
      {"KVW191.DEF", {"kvw191.def"}},
      {"PLANTS", {"plants"}},
      {"longfilename.dat", {"longfilename.dat"}},  // as an open of that name would find it
      {"KVG192.DEF", {}},
      {"PLANTS\\", {}},
      {"NOPE\\*.DAT", {}},  // a missing directory gives nothing
  };
  for (const Case& c : cases) EXPECT_EQ(Names(files_->FindFiles(Dos(c.name))), c.found) << c.name;

  std::vector<DirEntry> plants = files_->FindFiles(Dos("PLANTS"));
  ASSERT_EQ(plants.size(), 1u);
  EXPECT_EQ(plants[0].Attributes & attr::kDirectory, attr::kDirectory);
  EXPECT_TRUE(files_->FindFiles("A:\\*.*").empty());
  // substr(2) cuts off "C:", so this asks for a file that does exist, but on drive E:. An
  // implementation that ignored the drive letter would find it.
  EXPECT_TRUE(files_->FindFiles("E:" + Dos("KVW191.DEF").substr(2)).empty());
}

TEST_F(FileSystemTest, ReadOnlyEntriesCarryTheReadOnlyBit) {
  // Permission bits do not stop root from writing, so neither the bit nor the refused open below
  // could be observed.
  if (::geteuid() == 0) GTEST_SKIP() << "every file is writable for root";
  Put("locked.dat", "");
  Put("open.dat", "");
  ASSERT_EQ(::chmod((dir_ + "/locked.dat").c_str(), 0444), 0);
  for (const DirEntry& e : files_->FindFiles(Dos("*.DAT")))
    EXPECT_EQ(e.Attributes & attr::kReadOnly, e.Name == "locked.dat" ? attr::kReadOnly : 0)
        << e.Name;
  std::unique_ptr<BlockFile> file;
  // The attribute bit and the open must agree: a file listed as read-only refuses kReadWrite but
  // still opens with kReadOnly.
  EXPECT_EQ(files_->OpenFile(Dos("LOCKED.DAT"), OpenMode::kReadWrite, &file), io::kAccessDenied);
  EXPECT_EQ(files_->OpenFile(Dos("LOCKED.DAT"), OpenMode::kReadOnly, &file), io::kOk);
}

TEST_F(FileSystemTest, NamesFindFilesWhateverTheirCase) {
  Put("oaks.dat", "oak bytes");
  Put("Mixed.Txt", "old");
  std::unique_ptr<BlockFile> file;
  ASSERT_EQ(files_->OpenFile(Dos("OAKS.DAT"), OpenMode::kReadOnly, &file), io::kOk);
  // "oak bytes" is nine characters, which fill the buffer without a terminating zero; the string
  // below is therefore built with an explicit length.
  char buf[9];
  ASSERT_EQ(file->ReadAt(0, buf, 9), io::kOk);
  EXPECT_EQ(std::string(buf, 9), "oak bytes");
  // Nine bytes from offset 5 would end at 14, but the file has 9. A read that cannot be met in
  // full is an error, not a shorter count.
  EXPECT_EQ(file->ReadAt(5, buf, 9), io::kReadError);  // past the end
  int64_t size = 0;
  EXPECT_EQ(file->Size(&size), io::kOk);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(file->Close(), io::kOk);
  // The object outlives Close() and keeps answering, with kNotOpen.
  EXPECT_EQ(file->ReadAt(0, buf, 1), io::kNotOpen);

  // Creating MIXED.TXT empties the existing Mixed.Txt rather than adding a second file.
  ASSERT_EQ(files_->CreateFile(Dos("MIXED.TXT"), &file), io::kOk);
  ASSERT_EQ(file->WriteAt(0, "new", 3), io::kOk);
  file->Close();
  EXPECT_EQ(Get("Mixed.Txt"), "new");
  EXPECT_FALSE(OnDisk("MIXED.TXT"));

  // No entry matches this name in any case, so the file is created with the spelling given.
  ASSERT_EQ(files_->CreateFile(Dos("New.Dat"), &file), io::kOk);
  file->Close();
  EXPECT_TRUE(OnDisk("New.Dat"));

  // Removal matches without regard to case too, and a second removal finds nothing.
  EXPECT_EQ(files_->RemoveFile(Dos("NEW.DAT")), io::kOk);
  EXPECT_FALSE(OnDisk("New.Dat"));
  EXPECT_EQ(files_->RemoveFile(Dos("NEW.DAT")), io::kNotFound);
}

// What a power cut does cannot be seen here (the power-cut double models
// it); the calls themselves must answer as the engine expects.
TEST_F(FileSystemTest, SyncsAnswerForAFileAndForTheDirectoryOfAName) {
  std::unique_ptr<BlockFile> file;
  ASSERT_EQ(files_->CreateFile(Dos("OAKS.DAT"), &file), io::kOk);
  ASSERT_EQ(file->WriteAt(0, "abc", 3), io::kOk);
  EXPECT_EQ(file->Sync(), io::kOk);
  // SyncDirectory takes the name of a file and works on the directory that holds it, so the file
  // itself need not exist, but its directory must. A bare name means the working directory.
  EXPECT_EQ(files_->SyncDirectory(Dos("OAKS.DAT")), io::kOk);
  EXPECT_EQ(files_->SyncDirectory(Dos("NOT.YET")), io::kOk) << "a name about to be created";
  EXPECT_EQ(files_->SyncDirectory("OAKS.DAT"), io::kOk) << "the working directory";
  EXPECT_EQ(files_->SyncDirectory(Dos("NODIR\\OAKS.DAT")), io::kNotFound);
  EXPECT_EQ(files_->SyncDirectory("E:\\OAKS.DAT"), io::kNotFound);
  EXPECT_EQ(file->Close(), io::kOk);
  EXPECT_EQ(file->Sync(), io::kNotOpen);
  EXPECT_EQ(Get("OAKS.DAT"), "abc");
}

TEST_F(FileSystemTest, OpenAnswersWithTheIoClass) {
  ASSERT_EQ(::mkdir((dir_ + "/sub").c_str(), 0755), 0);
  // Opening a pipe for reading normally blocks until a writer appears, so an open that did not
  // guard against this would hang the test here.
  ASSERT_EQ(::mkfifo((dir_ + "/pipe.dat").c_str(), 0644), 0);
  struct Case {
    std::string dos_name;
    OpenMode mode;
    int code;
  };
  const Case cases[] = {
      {Dos("MISSING.DAT"), OpenMode::kReadOnly, io::kNotFound},
      {Dos("NODIR\\OAKS.DAT"), OpenMode::kReadWrite, io::kNotFound},
      {"A:\\OAKS.DAT", OpenMode::kReadWrite, io::kNotFound},
      {Dos("SUB"), OpenMode::kReadOnly, io::kAccessDenied},
      {Dos("SUB"), OpenMode::kReadWrite, io::kAccessDenied},
      {Dos("PIPE.DAT"), OpenMode::kReadOnly, io::kAccessDenied},  // and does not wait for a writer
  };
  for (const Case& c : cases) {
    std::unique_ptr<BlockFile> file;
    EXPECT_EQ(files_->OpenFile(c.dos_name, c.mode, &file), c.code) << c.dos_name;
    // A failed open leaves the caller's pointer null, so the pointer can be tested as well as the
    // code.
    EXPECT_EQ(file, nullptr);
  }
  std::unique_ptr<BlockFile> file;
  EXPECT_EQ(files_->CreateFile(Dos("SUB"), &file), io::kAccessDenied);
  EXPECT_EQ(files_->CreateFile("B:\\NEW.DAT", &file), io::kNotFound);
}

// A symbolic link is followed only to read a text the user hands the program
// (kReadThroughLink); every create, replacement and other open of a link is
// refused in the open itself and leaves its target as it was, a dangling
// link's target not made.
TEST_F(FileSystemTest, SymbolicLinksAreFollowedOnlyToReadATextThrough) {
  Put("target.txt", "kept");
  ASSERT_EQ(::mkdir((dir_ + "/other").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir_ + "/target.txt").c_str(), (dir_ + "/oaks.TXT").c_str()), 0);
  // The directory "other" exists and only made.dat in it is missing. A create that followed this
  // link would therefore succeed and make the file, which is what the check in the loop looks for.
  ASSERT_EQ(::symlink((dir_ + "/other/made.dat").c_str(), (dir_ + "/NEW.DAT").c_str()), 0);
  struct Case {
    const char* what;
    std::string name;
    // Each attempt gets the name in a spelling of its own and calls one method of files_, so one
    // loop can check creates, replacements and opens alike.
    std::function<int(const std::string&, std::unique_ptr<BlockFile>*)> attempt;
    int answer;
  };
  const Case cases[] = {
      {"create", "OAKS.TXT",
       [&](const std::string& n, auto* f) { return files_->CreateFile(Dos(n), f); },
       io::kAccessDenied},
      {"create through a dangling link", "new.dat",
       [&](const std::string& n, auto* f) { return files_->CreateFile(Dos(n), f); },
       io::kAccessDenied},
      {"replacement", "Oaks.txt",
       [&](const std::string& n, auto* f) { return files_->CreateReplacement(Dos(n), f); },
       io::kAccessDenied},
      {"replacement of a dangling link", "NEW.DAT",
       [&](const std::string& n, auto* f) { return files_->CreateReplacement(Dos(n), f); },
       io::kAccessDenied},
      {"open to write", "OAKS.TXT",
       [&](const std::string& n, auto* f) {
         return files_->OpenFile(Dos(n), OpenMode::kReadWrite, f);
       },
       io::kAccessDenied},
      {"open to read", "OAKS.TXT",
       [&](const std::string& n, auto* f) {
         return files_->OpenFile(Dos(n), OpenMode::kReadOnly, f);
       },
       io::kAccessDenied},
      {"open to read through", "OAKS.TXT",
       [&](const std::string& n, auto* f) {
         return files_->OpenFile(Dos(n), OpenMode::kReadThroughLink, f);
       },
       io::kOk},
  };
  // The cases share one directory and run in turn, so the target and the link are checked after
  // each one; a case that did damage is then named by the trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<BlockFile> file;
    EXPECT_EQ(c.attempt(c.name, &file), c.answer);
    if (file) {
      EXPECT_EQ(file->Close(), io::kOk);
    }
    EXPECT_EQ(Get("target.txt"), "kept");
    EXPECT_FALSE(OnDisk("other/made.dat"));
    struct stat st;
    // lstat looks at the link itself. A replacement that renamed a new file over it would leave a
    // regular file here, even with target.txt untouched.
    EXPECT_EQ(::lstat((dir_ + "/oaks.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  // Directory search tells the links, dangling or not, from files.
  for (const DirEntry& e : files_->FindFiles(Dos("*.*")))
    EXPECT_EQ(e.Link, e.Name == "oaks.TXT" || e.Name == "NEW.DAT") << e.Name;
  for (const char* name : {"OAKS.TXT", "new.dat", "TARGET.TXT"}) {
    const std::vector<DirEntry> found = files_->FindFiles(Dos(name));
    ASSERT_EQ(found.size(), 1u) << name;
    EXPECT_EQ(found[0].Link, std::string(name) != "TARGET.TXT") << name;
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    left.push_back(entry.path().filename().string());
  // The directory order is arbitrary, so the names are sorted by byte value, which puts upper case
  // first. The full list also shows that no refused replacement left a file behind.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"NEW.DAT", "oaks.TXT", "other", "target.txt"}));
}

// A replacement is written beside the old file, which stays whole until the
// new one is closed complete; it then holds the name, in the old file's
// spelling and with its permissions. Dropped, or after a failed write, it
// leaves nothing behind.
TEST_F(FileSystemTest, AReplacementTakesThePlaceOfTheOldFileOnlyWhenClosedComplete) {
  Put("Oaks.Txt", "old text");
  ASSERT_EQ(::chmod((dir_ + "/Oaks.Txt").c_str(), 0640), 0);
  // Lists everything in the directory, including a temporary file whose name the test does not
  // know.
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      found.push_back(entry.path().filename().string());
    return found;
  };

  std::unique_ptr<BlockFile> file;
  ASSERT_EQ(files_->CreateReplacement(Dos("OAKS.TXT"), &file), io::kOk);
  ASSERT_EQ(file->WriteAt(0, "new", 3), io::kOk);
  EXPECT_EQ(Get("Oaks.Txt"), "old text");
  char buf[3];
  // Reads through the handle see the new content, while the old name still gives the old text.
  ASSERT_EQ(file->ReadAt(0, buf, 3), io::kOk);
  EXPECT_EQ(std::string(buf, 3), "new");
  EXPECT_EQ(names().size(), 2u);  // the new file beside the old
  // Until then the old file is held as open.
  std::unique_ptr<BlockFile> other;
  EXPECT_EQ(files_->OpenFile(Dos("OAKS.TXT"), OpenMode::kReadOnly, &other), io::kLocked);
  // Close is the step that puts the new file in place of the old, so its answer has to be checked:
  // only kOk means the name now holds the new text.
  ASSERT_EQ(file->Close(), io::kOk);
  EXPECT_EQ(Get("Oaks.Txt"), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"Oaks.Txt"});
  struct stat st;
  ASSERT_EQ(::stat((dir_ + "/Oaks.Txt").c_str(), &st), 0);
  // The mask removes the file type from st_mode: a regular file with these permissions has
  // 0100640, which leaves 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // Dropped unclosed: the old file as it was, nothing beside it.
  ASSERT_EQ(files_->CreateReplacement(Dos("OAKS.TXT"), &file), io::kOk);
  ASSERT_EQ(file->WriteAt(0, "dropped", 7), io::kOk);
  // Destroying the handle without Close() gives the replacement up.
  file.reset();
  EXPECT_EQ(Get("Oaks.Txt"), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"Oaks.Txt"});

  // A name that holds nothing yet is made as given.
  ASSERT_EQ(files_->CreateReplacement(Dos("Fresh.txt"), &file), io::kOk);
  ASSERT_EQ(file->Close(), io::kOk);
  EXPECT_TRUE(OnDisk("Fresh.txt"));
  // Closing without a write is still complete and gives an empty file.
  EXPECT_EQ(Get("Fresh.txt"), "");
}

TEST_F(FileSystemTest, AReplacementIsRefusedWhereTheOldFileCouldNotBeWritten) {
  ASSERT_EQ(::mkdir((dir_ + "/SUB.SIX").c_str(), 0755), 0);
  Put("held.six", "held");
  // Declared outside the loop so that the file stays open through all the cases; without it
  // HELD.SIX would not be locked.
  std::unique_ptr<BlockFile> held;
  ASSERT_EQ(files_->OpenFile(Dos("HELD.SIX"), OpenMode::kReadOnly, &held), io::kOk);
  struct Case {
    std::string name;
    int answer;
  };
  const Case cases[] = {
      {"SUB.SIX", io::kAccessDenied},   // a directory
      {"HELD.SIX", io::kLocked},        // open elsewhere
      {"NODIR\\A.SIX", io::kNotFound},  // no such directory
  };
  for (const Case& c : cases) {
    std::unique_ptr<BlockFile> file;
    EXPECT_EQ(files_->CreateReplacement(Dos(c.name), &file), c.answer) << c.name;
    EXPECT_EQ(file, nullptr);
  }
  EXPECT_EQ(Get("held.six"), "held");
  // Counts the entries: SUB.SIX and held.six, and no temporary file from a refused attempt.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(FileSystemTest, FreeSpaceOfADirectoryIsThatOfItsFileSystem) {
  ASSERT_EQ(::mkdir((dir_ + "/plants").c_str(), 0755), 0);
  struct statvfs st;
  ASSERT_EQ(::statvfs(dir_.c_str(), &st), 0);
  // The trailing backslash marks the name as a directory, as opposed to a file inside one.
  const int64_t free = files_->DiskFreeAt(Dos("PLANTS\\"));
  EXPECT_GE(free, 0);
  // The figure of that file system, within what other programs change meanwhile.
  const int64_t expected = static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
  // Other programs may write or delete between the two readings, so the figures may differ by less
  // than 64 * 2^20 = 67,108,864 bytes.
  EXPECT_LT(std::abs(free - expected), int64_t{64} << 20);
  // A directory that does not exist gives -1, which keeps it apart from a full disk with 0 bytes
  // free.
  EXPECT_EQ(files_->DiskFreeAt(Dos("NOPE\\")), -1);
  EXPECT_GE(files_->DiskFreeAt(""), 0);  // the working directory
}

TEST_F(FileSystemTest, TextFilesRoundTrip) {
  std::unique_ptr<TextWriter> writer;
  ASSERT_EQ(CreateTextFile(*files_, Dos("KVW191.DEF"), &writer), io::kOk);
  writer->WriteLine("Display Type:3");
  writer->WriteLine("Data Path:");
  ASSERT_EQ(writer->Close(), io::kOk);
  // Each line ends in carriage return and line feed, and nothing follows the last one.
  EXPECT_EQ(Get("KVW191.DEF"), "Display Type:3\r\nData Path:\r\n");

  std::unique_ptr<TextReader> reader;
  ASSERT_EQ(OpenTextFile(*files_, Dos("kvw191.def"), &reader), io::kOk);
  std::string line;
  // ReadLine removes both end bytes. After the last pair it reports the end, not one more empty
  // line.
  ASSERT_TRUE(reader->ReadLine(&line, 255));
  EXPECT_EQ(line, "Display Type:3");
  ASSERT_TRUE(reader->ReadLine(&line, 255));
  EXPECT_EQ(line, "Data Path:");
  EXPECT_FALSE(reader->ReadLine(&line, 255));
  EXPECT_EQ(OpenTextFile(*files_, Dos("NONE.TXT"), &reader), io::kNotFound);
}

TEST_F(FileSystemTest, DrivesAndCurrentDirectory) {
  // Drives are numbered as in DOS: 0 is the current drive, 1 is A: and 3 is C:. Only 0 and 3 exist
  // here; the others give -1.
  for (int drive : {0, 3}) {
    EXPECT_GT(files_->DiskSize(drive), 0) << drive;
    EXPECT_GE(files_->DiskFree(drive), 0) << drive;
    EXPECT_LE(files_->DiskFree(drive), files_->DiskSize(drive)) << drive;
  }
  for (int drive : {1, 2, 4, 5, 6, 7, 26}) {
    EXPECT_EQ(files_->DiskSize(drive), -1) << drive;
    EXPECT_EQ(files_->DiskFree(drive), -1) << drive;
  }

  char old_dir[PATH_MAX];
  ASSERT_NE(::getcwd(old_dir, sizeof old_dir), nullptr);
  // The working directory belongs to the whole process. The results are collected first and
  // checked only after the return to old_dir, with no ASSERT in between that could leave the test
  // early and strand later tests in a removed directory.
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  std::string current = files_->CurrentDirectory();
  Put("here.dat", "x");
  std::vector<DirEntry> here = files_->FindFiles("HERE.DAT");
  // A drive without a backslash after it is relative to the current directory, so "C:*.DAT"
  // searches the same place as a bare name.
  std::vector<DirEntry> here_c = files_->FindFiles("C:*.DAT");
  ASSERT_EQ(::chdir(old_dir), 0);

  std::string expected = "C:" + dir_;
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(current, expected);
  EXPECT_EQ(Names(here), std::vector<std::string>{"here.dat"});
  EXPECT_EQ(Names(here_c), std::vector<std::string>{"here.dat"});
}

TEST(IoClassTest, MapsErrnoOntoTheEngineClasses) {
  struct Case {
    int error_number;
    int code;
  };
  // Several errno values share a class. ELOOP counts as access denied because it is what open
  // gives for a link it was told not to follow, and values without a class of their own, such as
  // EINVAL, become kOther.
  const Case cases[] = {
      {0, io::kOk},
      {ENOENT, io::kNotFound},
      {ENOTDIR, io::kNotFound},
      {ENOSPC, io::kWriteError},
      {EFBIG, io::kWriteError},
      {EDQUOT, io::kWriteError},
      {EIO, io::kReadError},
      {EACCES, io::kAccessDenied},
      {EPERM, io::kAccessDenied},
      {EROFS, io::kAccessDenied},
      {EISDIR, io::kAccessDenied},
      {ELOOP, io::kAccessDenied},
      {EMFILE, io::kTooManyFiles},
      {ENFILE, io::kTooManyFiles},
      {EINVAL, io::kOther},
      {ENAMETOOLONG, io::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(IoClassFromErrno(c.error_number), c.code) << c.error_number;
}

}  // namespace
}  // namespace kv
