#include "plants/file_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "edition.hpp"
#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"
#include "store/data_file.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/file_prompt.hpp"
#include "ui/keyboard.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/text_page.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

// New refuses to start with room for fewer records than this.
constexpr int64_t kMinRecordsForNewFile = 15;
// Bytes of a drive that Info does not count as room for records.
constexpr int64_t kDiskReserve = 150'000;
// The most records a data file can hold (the engine's limit), as Info counts.
constexpr int64_t kMaxRecords = kMaxRecordCount;
// Free memory counted per record that the criteria search can load.
constexpr int64_t kMemoryBytesPerRecord = 100;

constexpr int kInfoLabelWidth = 45;
constexpr int kInfoNumberWidth = 5;
// The lines of Info whose values are names with their directories.
constexpr int kInfoOpenName = 1;
constexpr int kInfoProgramDirectory = 14;
constexpr int kInfoDataDirectory = 17;
constexpr std::string_view kEllipsis = "...";

// The file-set prompts list the data files of the data directory.
std::string DataFilePattern() { return "*" + std::string(edition::DataExt); }

std::string Number(int64_t n) { return RightJustify(std::to_string(n), kInfoNumberWidth); }

// Info's figures, from drive sizes that may be far beyond 32 bits.
struct InfoFigures {
  int64_t stored = 0;  // records the data drive could hold
  int64_t added = 0;   // records that can still be added to the open file
  int64_t memory = 0;  // records the criteria search can load
};

InfoFigures ComputeInfoFigures(int16_t record_count) {
  FileSystem& files = *Services().files;
  const int drive = Params().DataDrive;
  InfoFigures f;
  const int64_t size = files.DiskSize(drive);
  // A drive smaller than the reserve has room for none, not for a negative
  // number of records.
  f.stored = std::clamp((size - kDiskReserve) / kDiskBytesPerRecord, int64_t{0}, kMaxRecords);
  const int64_t free = files.DiskFree(drive);
  f.added = free > 0 ? free / kDiskBytesPerRecord : 0;
  f.added = std::min(f.added, kMaxRecords - record_count);
  const int64_t memory = Services().system != nullptr ? Services().system->AvailableMemory() : 0;
  f.memory = std::clamp(memory / kMemoryBytesPerRecord, int64_t{0}, kMaxRecords);
  return f;
}

}  // namespace

void ResetFileSet() {
  FileSet& fs = TheFileSet();
  // The handles are dropped without writing anything: this is a fresh start,
  // not a close.
  ResetPageCache();
  fs.Data.file.reset();
  fs.Data.bulk.reset();
  fs.SciIndex.pages.file.reset();
  fs.ComIndex.pages.file.reset();
  fs.OpenName.Clear();
}

void NewFileSet() {
  const int64_t free = Services().files->DiskFree(Params().DataDrive);
  if (free / kDiskBytesPerRecord < kMinRecordsForNewFile) {
    ShowAlert(kAlertNoSpaceForNewFile);
    return;
  }
  PStr<80> name;
  if (!AskNewFileName(name, MiscTexts[misc::kNewFileToCreate].view(), DataFilePattern())) return;
  FileSet& fs = TheFileSet();
  if (int alert = CreateSetFiles(fs, name.view()); alert != 0) {
    ShowAlert(static_cast<AlertNo>(alert));
    return;
  }
  // The new set is on disk to stay, whatever happens before its first Add.
  FlushSetFiles(fs);
  fs.OpenName = UpperCase(name.view());
}

namespace {

// Open's steps once the name has passed the existence test.
void OpenSetNamed(const PStr<80>& name) {
  FileSet& fs = TheFileSet();
  if (int alert = OpenSetFiles(fs, name.view()); alert != 0) {
    ShowAlert(static_cast<AlertNo>(alert));
    return;
  }
  fs.OpenName = UpperCase(name.view());
}

}  // namespace

void OpenFileSet() {
  PStr<80> name;
  if (!AskExistingFileName(name, MiscTexts[misc::kFileToOpen].view(), DataFilePattern())) return;
  OpenSetNamed(name);
}

void OpenFileSetNamed(std::string_view given) {
  PStr<80> name;
  if (!TakeExistingFileName(name, given, DataFilePattern())) return;
  OpenSetNamed(name);
}

void CloseFileSet() {
  FileSet& fs = TheFileSet();
  CloseSetFiles(fs);
  fs.OpenName.Clear();
}

void ShowFileInfo() {
  FileSet& fs = TheFileSet();
  Screen& screen = TheScreen();
  OpenWindow(WindowTable[kWinFileInfo]);

  const int16_t total = RecordCount(fs.Data);
  const int16_t live = LiveRecordCount(fs.Data);
  const InfoFigures f = ComputeInfoFigures(total);
  const std::string current = Services().files->CurrentDirectory();
  const std::string short_name(edition::ShortName);
  const DerivedParams& location = Derived();

  std::array<std::string, kPageLines + 1> values;  // entry i is line i's value
  values[1] = fs.OpenName.str();
  if (FreeCountPossible(fs.Data)) {
    values[2] = Number(live);
    values[3] = Number(total - live - 1);
  } else {
    // The header's free count would give counts below 0 or above the total.
    values[2] = values[3] =
        RightJustify("?", kInfoNumberWidth) + " " + MiscTexts[misc::kHeaderDamaged].str();
  }
  values[4] = Number(total - 1);
  values[6] = Number(f.memory);
  values[8] = Number(f.stored);
  values[11] = Number(f.added);
  values[13] = current.substr(0, 2);
  values[14] = current.size() > 2 ? current.substr(2) : "";
  values[16] = location.DataDrivePrefix.empty() ? short_name + " default drive"
                                                : location.DataDrivePrefix.str();
  values[17] = location.DataPath.empty() ? short_name + " default dir." : location.DataPath.str();

  // Each line keeps to its row rather than wrap over the lines below it. A
  // name or directory too long for it shows its end, where the set's or the
  // folder's own name stands, with "..." in front; anything else is cut at
  // the window's edge.
  const Region inside = ActiveRegion();
  const size_t width = static_cast<size_t>(inside.X2 - inside.X1 + 1);
  const TextPage* labels = IntroPages[kFileInfoPage].get();
  for (int i = 1; i <= kPageLines; ++i) {
    std::string_view label = labels != nullptr ? labels->Line(i).view() : std::string_view{};
    std::string line = RightJustify(label, kInfoLabelWidth);
    std::string value = values[i];
    const bool path = i == kInfoOpenName || i == kInfoProgramDirectory || i == kInfoDataDirectory;
    if (path && line.size() + value.size() > width && line.size() + kEllipsis.size() < width) {
      const size_t room = width - line.size() - kEllipsis.size();
      value = std::string(kEllipsis) + value.substr(value.size() - room);
    }
    line += value;
    if (line.size() > width) line.resize(width);
    screen.GotoXY(1, i);
    screen.Write(line);
  }
  ReadKeyPress();
  CloseWindow();
}

}  // namespace kv
