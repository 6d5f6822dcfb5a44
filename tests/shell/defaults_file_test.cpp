#include "shell/defaults_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edition.hpp"
#include "platform/file_doubles.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "shell/memory_files.hpp"
#include "ui/catalog.hpp"

namespace kv {
namespace {

using testing::MemoryFiles;

// The file written from the standard defaults.
std::vector<std::string> StandardFile() {
  std::vector<std::string> lines = {
      "Display Type:3",       "Snow Control:Off",     "Direct Video:On",      "Data Drive:0",
      "Data Path:",           "Italic On Code 1:27",  "Italic On Code 2:52",  "Italic On Code 3:0",
      "Italic Off Code 1:27", "Italic Off Code 2:53", "Italic Off Code 3:0",  "Bold On Code 1:27",
      "Bold On Code 2:69",    "Bold On Code 3:0",     "Bold Off Code 1:27",   "Bold Off Code 2:70",
      "Bold Off Code 3:0",    "Desktop Color:1",      "Main Bkg Color:7",     "Main Frg Color:0",
      "Alert Bkg Color:4",    "Alert Frg Color:15",   "Choice Bkg Color:2",   "Choice Frg Color:15",
      "Menu Bar Bkg Color:7", "Menu Bar Act Color:0", "Menu Bar Dim Color:8", "Menu Bkg Color:7",
      "Menu Act Color:0",     "Menu Dim Color:8",     "Dial Pointer Code:25",
  };
  if (edition::ShortName == "KVG")
    lines.insert(lines.end() - 1,
                 {"Select Frg Color:0", "Select Bkg Color:7", "Form Label Fg Color:1",
                  "Form Label Bg Color:7", "Form Field Fg Color:0", "Form Field Bg Color:7"});
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + std::string(end);
  return text;
}

// Line numbers of parameters that are the same in both editions.
constexpr int kLineBoldOn1 = 12;
constexpr int kLineItalicOn2 = 7;
constexpr int kLineMenuAct = 29;
const int kLineDialPointer = edition::ParamCount;

TEST(ParamNumberTest, ConvertsAsTheFileRulesSay) {
  struct {
    const char* text;
    int want;  // -1: does not convert
  } const cases[] = {
      {"3", 3},
      {" 7", 7},
      {"   12", 12},
      {"7 ", -1},
      {"", -1},
      {"   ", -1},
      {"+5", 5},
      {"-1", 255},
      {" -3", 253},
      {"- 3", -1},
      {"+", -1},
      {"-", -1},
      {"300", 44},
      {"258", 2},
      {"$1B", 27},
      {"$1b", 27},
      {"-$1B", 229},
      {"$", -1},
      {"$G", -1},
      {"1B", -1},
      {"x", -1},
      {"1x", -1},
      {"\t5", -1},
      {"0x1B", -1},
      {"99999999999999999999", 255},  // 10^20 - 1: only the low 8 bits count
  };
  for (const auto& c : cases) {
    std::optional<uint8_t> got = ConvertParamNumber(c.text);
    if (c.want < 0) {
      EXPECT_FALSE(got.has_value()) << "'" << c.text << "' gave " << int(got.value_or(0));
    } else {
      ASSERT_TRUE(got.has_value()) << "'" << c.text << "' did not convert";
      EXPECT_EQ(*got, c.want) << "'" << c.text << "'";
    }
  }
}

TEST(DefaultsLinesTest, TheStandardDefaultsMakeTheDocumentedFile) {
  EXPECT_EQ(FormatDefaultsLines(SystemParams{}), StandardFile());
  EXPECT_EQ(DefaultsFileName(), edition::ShortName == "KVW" ? "KVW191.DEF" : "KVG192.DEF");
}

// Parsing with a machine that has drives 0 and 3 and the directory PLANTS.
class ParseTest : public ::testing::Test {
 protected:
  std::optional<SystemParams> Parse(std::vector<std::string> lines) {
    LocationChecks checks{
        [](int drive) { return drive == 0 || drive == 3; },
        [this](std::string_view name) {
          asked.emplace_back(name);
          return name == "\\PLANTS" || name == "PLANTS" || name == "C:\\X";
        },
    };
    return ParseDefaultsLines(lines, checks);
  }
  std::optional<SystemParams> ParseWithLine(int n, const std::string& value) {
    std::vector<std::string> lines = StandardFile();
    lines[n - 1] = std::string(ParamLabel(n)) + value;
    return Parse(lines);
  }
  std::vector<std::string> asked;
};

TEST_F(ParseTest, EachValueIsReadByItsParametersRule) {
  struct {
    int line;
    const char* value;
    std::function<int(const SystemParams&)> field;
    int want;
  } const cases[] = {
      {kParamDisplayType, " 7", [](auto& p) { return p.DisplayType; }, 7},
      {kParamDisplayType, "7 ", [](auto& p) { return p.DisplayType; }, 3},
      {kParamDisplayType, "1", [](auto& p) { return p.DisplayType; }, 3},
      {kParamDisplayType, "2", [](auto& p) { return p.DisplayType; }, 2},
      {kParamDisplayType, "258", [](auto& p) { return p.DisplayType; }, 2},
      {kParamDisplayType, "x", [](auto& p) { return p.DisplayType; }, 3},
      {kParamSnowControl, "off", [](auto& p) { return p.SnowControl; }, true},
      {kParamSnowControl, " Off", [](auto& p) { return p.SnowControl; }, true},
      {kParamSnowControl, "On", [](auto& p) { return p.SnowControl; }, true},
      {kParamSnowControl, "", [](auto& p) { return p.SnowControl; }, true},
      {kParamDirectVideo, "Off", [](auto& p) { return p.DirectVideo; }, false},
      {kParamDirectVideo, "Off ", [](auto& p) { return p.DirectVideo; }, true},
      {kParamDataDrive, "3", [](auto& p) { return p.DataDrive; }, 3},
      {kParamDataDrive, "4", [](auto& p) { return p.DataDrive; }, 0},  // no such drive
      {kParamDataDrive, "9", [](auto& p) { return p.DataDrive; }, 0},
      {kParamDataDrive, "-1", [](auto& p) { return p.DataDrive; }, 0},
      {kParamDataDrive, "259", [](auto& p) { return p.DataDrive; }, 3},
      {kParamDataDrive, "C", [](auto& p) { return p.DataDrive; }, 0},
      {kLineBoldOn1, "$1B", [](auto& p) { return p.BoldOnCodes[0]; }, 27},
      {kLineMenuAct, "300", [](auto& p) { return p.MenuActColor; }, 44},
      {kLineMenuAct, "-1", [](auto& p) { return p.MenuActColor; }, 255},
      {kLineDialPointer, "16", [](auto& p) { return p.DialPointerCode; }, 16},
  };
  for (const auto& c : cases) {
    std::optional<SystemParams> p = ParseWithLine(c.line, c.value);
    ASSERT_TRUE(p.has_value()) << "line " << c.line << " '" << c.value << "' was reported";
    EXPECT_EQ(c.field(*p), c.want) << "line " << c.line << " '" << c.value << "'";
  }
}

TEST_F(ParseTest, DataPathNamesAnExistingEntryAndEndsWithABackslash) {
  struct {
    const char* value;
    const char* want;
    const char* asked;  // the name looked up, or nullptr for none
  } const cases[] = {
      {"\\PLANTS\\", "\\PLANTS\\", "\\PLANTS"},
      {"\\PLANTS", "\\PLANTS\\", "\\PLANTS"},
      {"PLANTS\\", "PLANTS\\", "PLANTS"},
      {"\\PLANTS\\\\", "", "\\PLANTS\\"},  // only one backslash is removed
      {"\\MISSING\\", "", "\\MISSING"},
      {"\\", "", nullptr},  // the root reduces to nothing
      {"", "", nullptr},
      {"C:\\X", "C:\\X\\", "C:\\X"},  // the value starts after the label's colon
      {"*", "", nullptr},
      {"PL?NTS", "", nullptr},
  };
  for (const auto& c : cases) {
    asked.clear();
    std::optional<SystemParams> p = ParseWithLine(kParamDataPath, c.value);
    ASSERT_TRUE(p.has_value()) << c.value;
    EXPECT_EQ(p->DataPath.view(), c.want) << "'" << c.value << "'";
    if (c.asked == nullptr) {
      EXPECT_TRUE(asked.empty()) << "'" << c.value << "' asked for " << asked.front();
    } else {
      EXPECT_EQ(asked, std::vector<std::string>{c.asked}) << "'" << c.value << "'";
    }
  }
  // A path too long to keep its backslash in 60 characters is not taken.
  std::string long_dir(60, 'D');
  std::optional<SystemParams> p = ParseWithLine(kParamDataPath, long_dir + "\\");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->DataPath.view(), "");
}

TEST_F(ParseTest, ShortFilesMisplacedLabelsAndBadCodesAreReported) {
  std::vector<std::string> lines = StandardFile();
  std::vector<std::string> short_file(lines.begin(), lines.end() - 1);
  EXPECT_FALSE(Parse(short_file).has_value()) << "one line short";
  EXPECT_FALSE(Parse({}).has_value()) << "empty file";

  std::vector<std::string> extra = lines;
  extra.push_back("Anything at all");
  EXPECT_EQ(Parse(extra), SystemParams{}) << "a line after the last is ignored";

  struct {
    int line;
    std::string text;
  } const bad[] = {
      {1, "display type:3"},   // case counts
      {1, " Display Type:3"},  // the label stands at the very start
      {2, "Display Type:3"},   // out of order
      {kLineItalicOn2, "Italic On Code 2:x"},
      {kLineDialPointer, "Dial Pointer Code:"},
      {kLineDialPointer, "Dial Pointer Code: 25 "},
      {kParamFirstCode, "Italic On Code 1"},  // no colon
  };
  for (const auto& b : bad) {
    std::vector<std::string> file = lines;
    file[b.line - 1] = b.text;
    EXPECT_FALSE(Parse(file).has_value()) << "line " << b.line << ": " << b.text;
  }
}

// LoadDefaults, WriteDefaultsFile and the start-up steps over an in-memory
// disk and a scripted keyboard.
class DefaultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services().files = &files_;
    Services().console = &console_;
    TheScreen().Reset();
    ResetParams();
    BuildCatalogs();
  }
  void TearDown() override {
    Services().files = nullptr;
    Services().console = nullptr;
    ResetParams();
  }

  void PutDefaults(const std::string& text) { files_.Put(DefaultsFileName(), text); }

  // Loads the file and expects the bad-file report, answered with the keys.
  void ExpectReport(const std::string& why) {
    console_.ResetBells();
    console_.Type("no{F1}{Enter}");
    LoadDefaults();
    EXPECT_EQ(console_.Bells(), 1) << why;
    EXPECT_TRUE(console_.ScriptDone()) << why << ": the report reads up to Enter";
    EXPECT_EQ(TheScreen().RowText(1), "Error in reading default file.  Using standard defaults")
        << why << "\n"
        << TheScreen().Dump();
    EXPECT_EQ(Params(), SystemParams{}) << why;
  }

  MemoryFiles files_;
  ScriptConsole console_;
};

TEST_F(DefaultsFileTest, NoFileMeansTheStandardDefaultsSilently) {
  Params().DisplayType = 7;
  LoadDefaults();
  EXPECT_EQ(Params(), SystemParams{});
  EXPECT_EQ(console_.Bells(), 0);
  EXPECT_EQ(TheScreen().RowText(1), "");
}

TEST_F(DefaultsFileTest, LineEndsAndLongLinesAreReadAsText) {
  std::vector<std::string> lines = StandardFile();
  lines[kParamDisplayType - 1] = "Display Type:7";
  lines[kLineMenuAct - 1] = "Menu Act Color:300";
  // LF alone, and no line end after the last line.
  std::string text = Joined(lines, "\n");
  text.pop_back();
  PutDefaults(text);
  LoadDefaults();
  EXPECT_EQ(Params().DisplayType, 7);
  EXPECT_EQ(Params().MenuActColor, 44);
  EXPECT_EQ(console_.Bells(), 0);

  // A data path line of 300 characters: the first 255 are the line, the rest
  // is skipped and the next line is the next parameter.
  lines = StandardFile();
  lines[kParamDataPath - 1] = "Data Path:" + std::string(290, 'P');
  lines[kLineDialPointer - 1] = "Dial Pointer Code:1" + std::string(300, ' ');  // bad number
  PutDefaults(Joined(lines));
  ExpectReport("blanks after a number, past the 255th character too");

  lines[kLineDialPointer - 1] = "Dial Pointer Code:16";
  PutDefaults(Joined(lines));
  ResetParams();
  console_.ResetBells();
  LoadDefaults();
  EXPECT_EQ(console_.Bells(), 0);
  EXPECT_EQ(Params().DataPath.view(), "");
  EXPECT_EQ(Params().DialPointerCode, 16);
}

TEST_F(DefaultsFileTest, BadFilesGiveTheReportAndTheStandardDefaults) {
  std::vector<std::string> lines = StandardFile();
  std::vector<std::string> short_file(lines.begin(), lines.end() - 1);
  PutDefaults(Joined(short_file));
  ExpectReport("one line short");

  // The display type already taken goes back to the default too.
  lines[kParamDisplayType - 1] = "Display Type:7";
  lines[kLineItalicOn2 - 1] = "Italic On Code 2:x";
  PutDefaults(Joined(lines));
  ExpectReport("a bad code");

  std::string binary = Joined(StandardFile());
  binary[binary.find("Desktop Color:1") + 14] = '\xFF';
  binary.insert(binary.find("Main Bkg"), std::string("\0\x1A\x07", 3));
  PutDefaults(binary);
  ExpectReport("binary bytes");

  PutDefaults(Joined(StandardFile(), "\r"));  // CR alone ends no line: one long line
  ExpectReport("CR line ends");

  files_.files.clear();
  files_.directories.insert(DefaultsFileName());
  ExpectReport("a directory of the defaults file's name");
}

TEST_F(DefaultsFileTest, WritesTheFileOnlyWhenThereIsNone) {
  Params().DisplayType = 7;
  Params().DataPath = std::string_view("\\PLANTS\\");
  WriteDefaultsFile();
  ASSERT_TRUE(files_.Has(DefaultsFileName()));
  std::vector<std::string> want = StandardFile();
  want[kParamDisplayType - 1] = "Display Type:7";
  want[kParamDataPath - 1] = "Data Path:\\PLANTS\\";
  EXPECT_EQ(files_.Get(DefaultsFileName()), Joined(want));

  const std::string edited = "Display Type:2\r\n";
  PutDefaults(edited);
  WriteDefaultsFile();
  EXPECT_EQ(files_.Get(DefaultsFileName()), edited);

  files_.files.clear();
  files_.directories.insert(DefaultsFileName());
  WriteDefaultsFile();
  EXPECT_FALSE(files_.Has(DefaultsFileName()));
}

TEST_F(DefaultsFileTest, AFileThatCannotBeWrittenIsLeftOutQuietly) {
  files_.refuse_create = true;
  WriteDefaultsFile();
  EXPECT_FALSE(files_.Has(DefaultsFileName()));

  files_.refuse_create = false;
  files_.room = 100;  // the disk fills up during the write
  WriteDefaultsFile();
  EXPECT_FALSE(files_.Has(DefaultsFileName())) << "a partial file would be reported at every start";
  EXPECT_EQ(console_.Bells(), 0);
  EXPECT_EQ(TheScreen().RowText(1), "");
}

TEST_F(DefaultsFileTest, StartUpStepsDeriveTheirValues) {
  Params().DisplayType = 7;
  Params().DesktopColor = 9;  // a background keeps its low three bits
  Params().DialPointerCode = 31;
  Params().DataDrive = 3;
  Params().DataPath = std::string_view("\\PLANTS\\");
  TheScreen().Write("old text");
  ApplyVideoParams();
  EXPECT_EQ(console_.DisplayType(), 7);
  EXPECT_EQ(TheScreen().RowText(1), "");
  EXPECT_EQ(TheScreen().Attribute() >> 4, 1);
  EXPECT_EQ(Derived().DialPointer, 31);

  SetDataLocation();
  EXPECT_EQ(Derived().DataDrivePrefix.view(), "C:");
  EXPECT_EQ(DataPathPrefix().view(), "C:\\PLANTS\\");
  Params().DataDrive = 0;
  SetDataLocation();
  EXPECT_EQ(DataPathPrefix().view(), "\\PLANTS\\");

  BuildPrinterCodes();
  if (edition::ShortName == "KVW") {
    EXPECT_EQ(Derived().ItalicOn.view(), std::string_view("\x1B"
                                                          "4\0",
                                                          3));
    EXPECT_EQ(Derived().BoldOff.view(), std::string_view("\x1B"
                                                         "F\0",
                                                         3));
  } else {
    EXPECT_EQ(Derived().ItalicOn.view(),
              "\x1B"
              "4");
    EXPECT_EQ(Derived().BoldOff.view(),
              "\x1B"
              "F");
  }
  Params().BoldOnCodes = {0, 27, 0};
  BuildPrinterCodes();
  EXPECT_EQ(Derived().BoldOn.size(), edition::ShortName == "KVW" ? 3 : 1);
}

// The real disk: a temporary directory as the current directory.
class DefaultsOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    char name[] = "/tmp/kvXXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    std::filesystem::current_path(dir_);
    disk_ = MakePosixFileSystem();
    Services().files = disk_.get();
    Services().console = &console_;
    TheScreen().Reset();
    ResetParams();
  }
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::filesystem::remove_all(dir_);
    Services().files = nullptr;
    Services().console = nullptr;
    ResetParams();
  }

  // The DOS form of the temporary directory: "\tmp\kvXXXXXX".
  std::string DosDir() const {
    std::string dos = dir_.string();
    for (char& c : dos)
      if (c == '/') c = '\\';
    return dos;
  }

  void LoadWithDataPath(const std::string& drive, const std::string& path) {
    std::vector<std::string> lines = StandardFile();
    lines[kParamDataDrive - 1] = "Data Drive:" + drive;
    lines[kParamDataPath - 1] = "Data Path:" + path;
    std::ofstream(dir_ / DefaultsFileName(), std::ios::binary) << Joined(lines);
    ResetParams();
    LoadDefaults();
    EXPECT_EQ(console_.Bells(), 0) << TheScreen().Dump();
  }

  std::filesystem::path old_dir_, dir_;
  std::unique_ptr<FileSystem> disk_;
  ScriptConsole console_;
};

TEST_F(DefaultsOnDiskTest, DataPathIsADirectoryRelativeToTheCurrentDirectory) {
  std::filesystem::create_directory(dir_ / "PLANTS");
  struct {
    std::string value, want;
  } const cases[] = {
      {DosDir() + "\\PLANTS\\", DosDir() + "\\PLANTS\\"},
      {DosDir() + "\\PLANTS", DosDir() + "\\PLANTS\\"},
      {"PLANTS\\", "PLANTS\\"},
      {"plants", "plants\\"},  // names are found without regard to case
      {DosDir() + "\\MISSING\\", ""},
      {"MISSING", ""},
  };
  for (const auto& c : cases) {
    LoadWithDataPath("3", c.value);
    EXPECT_EQ(Params().DataPath.view(), c.want) << c.value;
    EXPECT_EQ(Params().DataDrive, 3);
  }
  // Drive C: and the path make the names of a file set's files.
  LoadWithDataPath("3", DosDir() + "\\PLANTS");
  SetDataLocation();
  EXPECT_EQ(DataPathPrefix().str() + "OAKS.DAT", "C:" + DosDir() + "\\PLANTS\\OAKS.DAT");
  LoadWithDataPath("1", "");
  EXPECT_EQ(Params().DataDrive, 0) << "drive A: does not exist";
}

TEST_F(DefaultsOnDiskTest, WrittenFileIsReadBackUnchanged) {
  std::filesystem::create_directory(dir_ / "PLANTS");
  SystemParams p;
  p.DisplayType = 7;
  p.SnowControl = true;
  p.DirectVideo = false;
  p.DataDrive = 3;
  p.DataPath = std::string_view("PLANTS\\");
  p.BoldOnCodes = {27, 71, 1};
  p.MenuDimColor = 255;
  p.DialPointerCode = 16;
  Params() = p;
  WriteDefaultsFile();
  ResetParams();
  LoadDefaults();
  EXPECT_EQ(Params(), p);
  EXPECT_EQ(console_.Bells(), 0);
}

TEST_F(DefaultsOnDiskTest, ADirectoryOfTheNameIsABadFileAndIsNeverReplaced) {
  std::filesystem::create_directory(dir_ / DefaultsFileName());
  console_.Type("{Enter}");
  Params().DisplayType = 7;
  LoadDefaults();
  EXPECT_EQ(console_.Bells(), 1);
  EXPECT_EQ(Params(), SystemParams{});
  WriteDefaultsFile();
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / DefaultsFileName()));
}

TEST_F(DefaultsOnDiskTest, AFullDiskLeavesNoPartialFile) {
  FaultyFileSystem full(*disk_);
  full.CutWritesAfter(0, FaultyFileSystem::Cut::kFail);
  Services().files = &full;
  WriteDefaultsFile();
  EXPECT_FALSE(std::filesystem::exists(dir_ / DefaultsFileName()));
  Services().files = disk_.get();
}

}  // namespace
}  // namespace kv
