// The File menu's New, Open, Close and Info, and Quit and a hang-up with a
// set open, as whole sessions on the scripted console.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_record.hpp"
#include "platform/file_doubles.hpp"
#include "platform/halt.hpp"
#include "platform/services.hpp"
#include "shell/defaults_file.hpp"
#include "store/tree_check.hpp"
#include "support/session.hpp"
#include "ui/catalog.hpp"
#include "ui/menus.hpp"
#include "ui/strings.hpp"

namespace kv {
namespace {

// Keys: F2 dismisses the introduction and opens the File menu at once.
constexpr std::string_view kNewOaks = "{F2}{F2}oaks{Enter}";
constexpr std::string_view kOpenOaks = "{F2}{F3}oaks{Enter}";
constexpr std::string_view kQuit = "{F2}{F7}";

// The File Info window's interior starts at screen column 4, row 3.
constexpr int kInfoX = 4;
constexpr int kInfoY = 3;
constexpr int kInfoWidth = 74;

// Free space and size as the test sets them, noting the drives asked about.
class NotedSpaceFileSystem final : public FixedSpaceFileSystem {
 public:
  using FixedSpaceFileSystem::FixedSpaceFileSystem;
  int64_t DiskFree(int drive) override {
    drives_asked.push_back(drive);
    return FixedSpaceFileSystem::DiskFree(drive);
  }
  int64_t DiskSize(int drive) override {
    drives_asked.push_back(drive);
    return FixedSpaceFileSystem::DiskSize(drive);
  }
  std::vector<int> drives_asked;
};

// A session whose disk reports the free space and size the test sets.
class FileSetSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    real_files_ = Services().files;
    Services().files = &disk_;
    disk_.SetDiskFree(int64_t{50} << 20);
    disk_.SetDiskSize(int64_t{100} << 20);
  }
  void TearDown() override {
    ResetFileSet();
    Services().files = real_files_;
  }

  std::filesystem::path File(std::string_view base, std::string_view ext) const {
    return session_.Dir() / (std::string(base) + std::string(ext));
  }
  bool SetFilesExist(std::string_view base) const {
    return std::filesystem::exists(File(base, edition::DataExt)) &&
           std::filesystem::exists(File(base, edition::SciExt)) &&
           std::filesystem::exists(File(base, edition::ComExt));
  }
  bool AnySetFileExists(std::string_view base) const {
    return std::filesystem::exists(File(base, edition::DataExt)) ||
           std::filesystem::exists(File(base, edition::SciExt)) ||
           std::filesystem::exists(File(base, edition::ComExt));
  }
  void RemoveSet(std::string_view base) const {
    for (std::string_view ext : {edition::DataExt, edition::SciExt, edition::ComExt})
      std::filesystem::remove(File(base, ext));
  }
  static bool HandlesClosed() {
    const FileSet& fs = TheFileSet();
    return fs.Data.file == nullptr && fs.SciIndex.pages.file == nullptr &&
           fs.ComIndex.pages.file == nullptr && fs.OpenName.empty();
  }
  // A set built through the file-set core: `stored` plants, then the first
  // `erased` of them erased again.
  void BuildSet(std::string_view base, int stored, int erased) {
    FileSet fs;
    ASSERT_EQ(CreateSetFiles(fs, base), 0);
    std::vector<PlantRec> plants;
    for (int i = 0; i < stored; ++i) {
      PlantRec rec{};
      SetFieldText(rec, 1, "Genus" + std::to_string(i));
      rec.CommonName = "Plant " + std::to_string(i);
      StorePlant(fs, rec);
      plants.push_back(rec);
    }
    for (int i = 0; i < erased; ++i) ErasePlant(fs, static_cast<int16_t>(i + 1), plants[i]);
    CloseSetFiles(fs);
  }
  // The set reopens, both trees are sound, and it holds `live` plants.
  void ExpectSoundSet(std::string_view base, int live) {
    FileSet fs;
    ASSERT_EQ(OpenSetFiles(fs, base), 0);
    EXPECT_EQ(LiveRecordCount(fs.Data), live);
    EXPECT_TRUE(CheckIndexTree(fs.SciIndex, RecordCount(fs.Data)).empty());
    EXPECT_TRUE(CheckIndexTree(fs.ComIndex, RecordCount(fs.Data)).empty());
    CloseSetFiles(fs);
  }
  static bool ShowsAlert(const SessionResult& r, int number) {
    return r.screen.find("Alert Number: " + std::to_string(number) + " ") != std::string::npos;
  }
  // Line i of the File Info window, as bytes, trailing blanks removed.
  static std::string InfoLine(const SessionResult& r, int i) {
    std::string line;
    for (int x = kInfoX; x < kInfoX + kInfoWidth; ++x)
      line += static_cast<char>(r.CharAt(x, kInfoY + i - 1));
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  Session session_;
  FileSystem* real_files_ = nullptr;
  NotedSpaceFileSystem disk_{*Services().files};
};

TEST_F(FileSetSessionTest, NewNeedsRoomForFifteenRecords) {
  struct Case {
    int64_t free;
    bool created;
  };
  for (const Case c : {Case{6'749, false}, Case{6'750, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.free);
    RemoveSet("OAKS");
    disk_.SetDiskFree(c.free);
    SessionResult shown = session_.RunUntilIdle("{F2}{F2}");
    EXPECT_EQ(ShowsAlert(shown, kAlertNoSpaceForNewFile), !c.created) << shown;
    EXPECT_EQ(shown.screen.find("New file to create:") != std::string::npos, c.created) << shown;

    SessionResult r = session_.RunUntilIdle(c.created ? kNewOaks : "{F2}{F2}{Space}");
    EXPECT_EQ(TheFileSet().IsOpen(), c.created);
    EXPECT_EQ(SetFilesExist("OAKS"), c.created);
    if (!c.created) {
      EXPECT_FALSE(AnySetFileExists("OAKS"));
    }
  }
}

TEST_F(FileSetSessionTest, NewCreatesAnEmptyOpenSetNamedInCapitals) {
  SessionResult r = session_.RunUntilIdle(kNewOaks);
  ASSERT_TRUE(TheFileSet().IsOpen()) << r;
  EXPECT_EQ(TheFileSet().OpenName.view(), "OAKS");
  EXPECT_EQ(RecordCount(TheFileSet().Data), 1);
  EXPECT_EQ(TheFileSet().Data.record_length, edition::RecordLength);
  EXPECT_TRUE(SetFilesExist("OAKS"));
  ResetFileSet();
  ExpectSoundSet("OAKS", 0);
}

// New has made the set for good: the power fails while the program waits
// for the first Add, and the set is there, empty and sound.
TEST_F(FileSetSessionTest, ASetMadeByNewOutlastsAPowerCutBeforeItsFirstPlant) {
  PowerCutFileSystem power(disk_);
  Services().files = &power;
  SessionResult r = session_.RunUntilIdle(kNewOaks);
  ASSERT_TRUE(TheFileSet().IsOpen()) << r;
  ResetFileSet();
  ASSERT_TRUE(power.PowerCut());
  Services().files = &disk_;
  EXPECT_TRUE(SetFilesExist("OAKS"));
  ExpectSoundSet("OAKS", 0);
}

TEST_F(FileSetSessionTest, NewRefusesAnExistingNameAndEscLeavesNothingOpen) {
  BuildSet("OAKS", 1, 0);
  SessionResult r = session_.RunUntilIdle(kNewOaks);
  EXPECT_TRUE(ShowsAlert(r, kAlertFileSetExists)) << r;
  r = session_.Run(std::string(kNewOaks) + "{Space}{Esc}" + std::string(kQuit));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(TheFileSet().IsOpen());
  ExpectSoundSet("OAKS", 1);  // the old set is untouched
}

TEST_F(FileSetSessionTest, NewThatCannotCreateAnIndexRemovesWhatItMade) {
  // A directory where the scientific-name index should go.
  std::filesystem::create_directory(File("OAKS", edition::SciExt));
  SessionResult r = session_.RunUntilIdle(kNewOaks);
  EXPECT_TRUE(ShowsAlert(r, kAlertCreateSciIndex)) << r;
  EXPECT_FALSE(std::filesystem::exists(File("OAKS", edition::DataExt)));
  EXPECT_FALSE(std::filesystem::exists(File("OAKS", edition::ComExt)));
  EXPECT_FALSE(TheFileSet().IsOpen());
  EXPECT_TRUE(HandlesClosed());
}

TEST_F(FileSetSessionTest, OpenRefusesAMissingSet) {
  SessionResult r = session_.RunUntilIdle(kOpenOaks);
  EXPECT_TRUE(ShowsAlert(r, kAlertFileSetMissing)) << r;
  r = session_.Run(std::string(kOpenOaks) + "{Space}{Esc}" + std::string(kQuit));
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(TheFileSet().IsOpen());
}

TEST_F(FileSetSessionTest, OpenNamesTheFileThatWillNotOpenAndLeavesNoSetOpen) {
  struct Case {
    std::string_view ext;
    int alert;
  };
  for (const Case c :
       {Case{edition::ComExt, kAlertOpenComIndex}, Case{edition::SciExt, kAlertOpenSciIndex}}) {
    SCOPED_TRACE(c.alert);
    BuildSet("OAKS", 2, 0);
    std::filesystem::remove(File("OAKS", c.ext));
    SessionResult r = session_.RunUntilIdle(kOpenOaks);
    EXPECT_TRUE(ShowsAlert(r, c.alert)) << r;
    EXPECT_FALSE(TheFileSet().IsOpen());
    EXPECT_TRUE(HandlesClosed());
    r = session_.Run(std::string(kOpenOaks) + "{Space}" + std::string(kQuit));
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(TheFileSet().IsOpen());
  }
}

TEST_F(FileSetSessionTest, OpenAndCloseSwitchTheMenus) {
  BuildSet("OAKS", 3, 1);
  SessionResult r = session_.RunUntilIdle(std::string(kOpenOaks) + "{F2}");
  ASSERT_TRUE(TheFileSet().IsOpen()) << r;
  EXPECT_EQ(TheFileSet().OpenName.view(), "OAKS");
  EXPECT_EQ(LiveRecordCount(TheFileSet().Data), 2);
  EXPECT_FALSE(MenuBar[kMenuUtility].Enabled);
  EXPECT_TRUE(MenuBar[kMenuRecord].Enabled);

  r = session_.RunUntilIdle(std::string(kOpenOaks) + "{F2}{F4}");
  EXPECT_FALSE(TheFileSet().IsOpen()) << r;
  EXPECT_TRUE(HandlesClosed());
  EXPECT_TRUE(MenuBar[kMenuUtility].Enabled);
  EXPECT_TRUE(MenuBar[kMenuFile].Items[kFileOpen].Enabled);
  // Open again after Close in the same run.
  r = session_.RunUntilIdle(std::string(kOpenOaks) + "{F2}{F4}" + "{F2}{F3}oaks{Enter}");
  EXPECT_TRUE(TheFileSet().IsOpen()) << r;
  ResetFileSet();
  ExpectSoundSet("OAKS", 2);
}

// Quit and a lost terminal both close the set: the handles are released,
// which a set left open would not be.
TEST_F(FileSetSessionTest, QuitAndHangUpCloseAnOpenSet) {
  BuildSet("OAKS", 4, 2);
  SessionResult r = session_.Run(std::string(kOpenOaks) + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  EXPECT_TRUE(HandlesClosed());
  EXPECT_FALSE(TheFileSet().IsOpen());
  ExpectSoundSet("OAKS", 2);

  session_.HangUpWhenDry(true);
  r = session_.Run(kOpenOaks);
  EXPECT_EQ(r.status, kExitHangup) << r;
  EXPECT_TRUE(HandlesClosed());
  EXPECT_FALSE(TheFileSet().IsOpen());
  session_.HangUpWhenDry(false);
  ExpectSoundSet("OAKS", 2);

  r = session_.Run(std::string(kNewOaks.substr(0, 8)) + "elms{Enter}" + std::string(kQuit));
  EXPECT_EQ(r.status, kExitOk) << r;
  EXPECT_TRUE(HandlesClosed());
  ExpectSoundSet("ELMS", 0);
}

std::string InfoLabel(std::string_view label) {
  return std::string(45 - label.size(), ' ') + std::string(label);
}

std::string TrimRight(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

TEST_F(FileSetSessionTest, InfoShowsEveryLineOfItsPage) {
  disk_.SetDiskSize(1'000'000);
  disk_.SetDiskFree(2'000'000);
  session_.system().memory = 400 * 1024;
  SessionResult r = session_.RunUntilIdle(std::string(kNewOaks) + "{F2}{F6}");
  // Data drive 0: New and Info measure the current drive.
  EXPECT_EQ(disk_.drives_asked, (std::vector<int>{0, 0, 0}));
  const std::string current = Services().files->CurrentDirectory();
  ASSERT_EQ(current.substr(0, 3), "C:\\");
  const std::string name(edition::ShortName);
  const std::string expected[] = {
      "",  // line 0 unused
      InfoLabel("File currently opened: ") + "OAKS",
      InfoLabel("Number of active records in the file: ") + "    0",
      InfoLabel("Number of inactive records in the file: ") + "    0",
      InfoLabel("Total number of records in the file: ") + "    0",
      InfoLabel("Appoximate number of records that can be  "),
      InfoLabel("loaded into memory for Search by Criteria: ") + " 4096",
      InfoLabel("Approximate number of records that  "),
      InfoLabel("can be stored on the current disk drive: ") + " 1888",
      InfoLabel("Approximate number of records that can  "),
      InfoLabel("be added to the file on the current disk  "),
      InfoLabel("disk drive not including inactive records: ") + " 4444",
      "",
      InfoLabel("Current " + name + " Drive: ") + "C:",
      InfoLabel("Current " + name + " Directory: ") + current.substr(2),
      "",
      InfoLabel("Current Data Drive: ") + name + " default drive",
      InfoLabel("Current Data Directory: ") + name + " default dir.",
      "",
      "",
      "                        Press any key to continue",
      "",
  };
  for (int i = 1; i <= 21; ++i)
    EXPECT_EQ(InfoLine(r, i), TrimRight(expected[i])) << "line " << i << r;
  EXPECT_NE(r.screen.find("File Info"), std::string::npos) << r;

  // Any key closes the window and the set stays open.
  r = session_.RunUntilIdle(std::string(kNewOaks.substr(0, 8)) + "elms{Enter}{F2}{F6}x");
  EXPECT_EQ(r.screen.find("File Info"), std::string::npos) << r;
  EXPECT_TRUE(TheFileSet().IsOpen());
}

TEST_F(FileSetSessionTest, InfoCountsActiveInactiveAndTotalRecords) {
  BuildSet("OAKS", 10, 3);
  SessionResult r = session_.RunUntilIdle(std::string(kOpenOaks) + "{F2}{F6}");
  EXPECT_EQ(InfoLine(r, 2).substr(45), "    7") << r;
  EXPECT_EQ(InfoLine(r, 3).substr(45), "    3") << r;
  EXPECT_EQ(InfoLine(r, 4).substr(45), "   10") << r;
}

// A header whose free count is below 0 or beyond the records would give
// negative counts: the lines say the header is damaged instead.
TEST_F(FileSetSessionTest, InfoSaysTheHeaderIsDamagedRatherThanShowNegativeCounts) {
  for (const int16_t free_count : {int16_t{-3}, int16_t{11}, int16_t{-32768}}) {
    SCOPED_TRACE(free_count);
    RemoveSet("OAKS");
    BuildSet("OAKS", 10, 3);
    {
      std::fstream data(File("OAKS", edition::DataExt),
                        std::ios::binary | std::ios::in | std::ios::out);
      const char word[2] = {static_cast<char>(free_count & 0xFF),
                            static_cast<char>((free_count >> 8) & 0xFF)};
      data.seekp(2);
      data.write(word, 2);
    }
    SessionResult r = session_.RunUntilIdle(std::string(kOpenOaks) + "{F2}{F6}");
    EXPECT_EQ(InfoLine(r, 2),
              InfoLabel("Number of active records in the file: ") + "    ? (the header is damaged)")
        << r;
    EXPECT_EQ(InfoLine(r, 3), InfoLabel("Number of inactive records in the file: ") +
                                  "    ? (the header is damaged)")
        << r;
    EXPECT_EQ(InfoLine(r, 4).substr(45), "   10") << r;
    ResetFileSet();
  }
  // The last count that can be true is shown as it is.
  RemoveSet("OAKS");
  BuildSet("OAKS", 10, 3);
  {
    std::fstream data(File("OAKS", edition::DataExt),
                      std::ios::binary | std::ios::in | std::ios::out);
    data.seekp(2);
    data.write("\x0a\x00", 2);
  }
  SessionResult r = session_.RunUntilIdle(std::string(kOpenOaks) + "{F2}{F6}");
  EXPECT_EQ(InfoLine(r, 2).substr(45), "    0") << r;
  EXPECT_EQ(InfoLine(r, 3).substr(45), "   10") << r;
}

TEST_F(FileSetSessionTest, InfoDiskFiguresAreComputedWideAndCapped) {
  struct Case {
    std::string_view what;
    int64_t size, free;
    int stored_plants;  // the data file holds these plus its header
    std::string_view line8, line11;
  };
  const int64_t terabytes = int64_t{2} << 40;
  const Case cases[] = {
      {"a small disk", 1'000'000, 2'000'000, 99, " 1888", " 4444"},
      {"30 megabytes", 30'000'000, 20'000'000, 99, "32767", "32667"},
      {"beyond 32 bits", terabytes, terabytes, 0, "32767", "32766"},
      {"no such drive", -1, -1, 0, "    0", "    0"},
      {"smaller than the reserve", 100'000, 449, 0, "    0", "    0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildSet("OAKS", c.stored_plants, 0);
    disk_.SetDiskSize(c.size);
    disk_.SetDiskFree(c.free);
    SessionResult r = session_.RunUntilIdle(std::string(kOpenOaks) + "{F2}{F6}");
    EXPECT_EQ(InfoLine(r, 8).substr(45), c.line8) << r;
    EXPECT_EQ(InfoLine(r, 11).substr(45), c.line11) << r;
    ResetFileSet();  // the session ends with OAKS open; let the next case rebuild it
  }
}

TEST_F(FileSetSessionTest, InfoMemoryFigureIsCappedAtTheLargestFile) {
  session_.system().memory = int64_t{64} << 30;
  SessionResult r = session_.RunUntilIdle(std::string(kNewOaks) + "{F2}{F6}");
  EXPECT_EQ(InfoLine(r, 6).substr(45), "32767") << r;
}

// The prompts of File, Open and of the Utility commands list the sets in the
// order of their names, whatever order the directory keeps them in.
TEST_F(FileSetSessionTest, ThePromptsListTheSetsInTheOrderOfTheirNames) {
  for (const char* name : {"PINE", "ASH", "OAK", "ELM", "BIRCH"}) BuildSet(name, 0, 0);
  const std::string listed = "      ASH    BIRCH      ELM      OAK     PINE";
  for (const char* keys : {"{F2}{F3}", "{F5}{F6}", "{F5}{F5}"}) {
    const SessionResult r = session_.RunUntilIdle(keys);
    EXPECT_NE(r.Row(8).find(listed), std::string::npos) << keys << r;
  }
}

// A long working directory shows its end, the folder's own name, on line 14.
TEST_F(FileSetSessionTest, InfoShowsTheEndOfALongWorkingDirectory) {
  const std::filesystem::path deep = session_.Dir() / "landscape-projects" / "planting-designs";
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  const SessionResult r = session_.RunUntilIdle(std::string(kNewOaks) + "{F2}{F6}");
  std::filesystem::current_path(session_.Dir());
  const std::string line = InfoLine(r, 14);
  const std::string label =
      InfoLabel("Current " + std::string(edition::ShortName) + " Directory: ");
  EXPECT_EQ(line.substr(0, label.size() + 3), label + "...") << r;
  EXPECT_EQ(line.size(), 74u) << r;
  EXPECT_TRUE(line.ends_with("-projects\\planting-designs")) << r;
  // A short one stands whole: the drive's line holds the rest.
  EXPECT_EQ(InfoLine(r, 13),
            InfoLabel("Current " + std::string(edition::ShortName) + " Drive: ") + "C:");
}

// With a data drive and directory in the defaults file, the set goes there,
// Info names them, and a name too long for its row is cut at the frame.
TEST_F(FileSetSessionTest, SetsLiveInTheDataDirectoryThatInfoNames) {
  std::filesystem::create_directory(session_.Dir() / "PLANTS");
  const std::string current = Services().files->CurrentDirectory();
  ASSERT_EQ(current.substr(0, 3), "C:\\");
  SystemParams params;
  params.DataDrive = 3;  // C:
  params.DataPath = current.substr(2) + "\\PLANTS";
  {
    std::ofstream out(session_.Dir() / DefaultsFileName(), std::ios::binary);
    for (const std::string& line : FormatDefaultsLines(params)) out << line << "\r\n";
  }
  SessionResult r = session_.RunUntilIdle(std::string(kNewOaks) + "{F2}{F6}");
  // New's free space and Info's two figures, after the defaults file's own
  // test of the drive: all of drive 3.
  EXPECT_GE(disk_.drives_asked.size(), 3u);
  EXPECT_EQ(std::count(disk_.drives_asked.begin(), disk_.drives_asked.end(), 3),
            static_cast<std::ptrdiff_t>(disk_.drives_asked.size()));
  EXPECT_TRUE(std::filesystem::exists(session_.Dir() / "PLANTS" / DataFileName("OAKS"))) << r;
  EXPECT_FALSE(std::filesystem::exists(session_.Dir() / DataFileName("OAKS")));
  const std::string path = params.DataPath.str() + "\\";
  EXPECT_EQ(InfoLine(r, 16), InfoLabel("Current Data Drive: ") + "C:") << r;
  // A directory or name too long for the 29 columns after its label shows
  // its end, with "..." in front.
  ASSERT_GT(path.size(), 29u);
  EXPECT_EQ(InfoLine(r, 17),
            InfoLabel("Current Data Directory: ") + "..." + path.substr(path.size() - 26))
      << r;
  const std::string full = "C:" + UpperCase(path) + "OAKS";
  EXPECT_EQ(InfoLine(r, 1),
            InfoLabel("File currently opened: ") + "..." + full.substr(full.size() - 26))
      << r;
  EXPECT_EQ(InfoLine(r, 2), InfoLabel("Number of active records in the file: ") + "    0") << r;
  ResetFileSet();

  r = session_.RunUntilIdle(std::string(kOpenOaks));
  EXPECT_TRUE(TheFileSet().IsOpen()) << r;
  EXPECT_EQ(TheFileSet().OpenName.view(), full);
}

// The data directory on a disk of its own, nearly full, while the working
// directory's has room: Add measures the disk that holds the set, and stops
// with alert 15 rather than fill it until the engine's report ends the
// program.
TEST_F(FileSetSessionTest, AddMeasuresTheDiskOfTheDataDirectory) {
  std::filesystem::create_directory(session_.Dir() / "PLANTS");
  SystemParams params;
  params.DataPath = "PLANTS";
  {
    std::ofstream out(session_.Dir() / DefaultsFileName(), std::ios::binary);
    for (const std::string& line : FormatDefaultsLines(params)) out << line << "\r\n";
  }
  struct Case {
    int64_t free;  // on the data directory's disk
    bool refused;
  };
  // With only the header in the file, room for 5 more plants is the least.
  for (const Case c : {Case{3 * kDiskBytesPerRecord, true}, Case{6 * kDiskBytesPerRecord, false}}) {
    SCOPED_TRACE(c.free);
    std::filesystem::remove_all(session_.Dir() / "PLANTS");
    std::filesystem::create_directory(session_.Dir() / "PLANTS");
    disk_.SetOtherDisk("PLANTS", c.free);
    const SessionResult r = session_.RunUntilIdle(std::string(kNewOaks) + "{F3}{F2}");
    ASSERT_TRUE(std::filesystem::exists(session_.Dir() / "PLANTS" / DataFileName("OAKS"))) << r;
    EXPECT_EQ(ShowsAlert(r, kAlertNoRoomOnDisk), c.refused) << r;
    ResetFileSet();
  }
}

}  // namespace
}  // namespace kv
