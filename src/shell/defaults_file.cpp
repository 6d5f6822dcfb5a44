#include "shell/defaults_file.hpp"

#include <memory>

#include "edition.hpp"
#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "platform/text_files.hpp"
#include "ui/catalog.hpp"
#include "ui/keyboard.hpp"

namespace kv {

namespace {

constexpr std::string_view kOn = "On";
constexpr std::string_view kOff = "Off";
constexpr int kMaxDataDrive = 7;  // G:
constexpr char kBackslash = '\\';

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The data path of a value text: the directory it names, with one
// backslash after it, or empty when there is no such entry.
PStr<60> DataPathOf(std::string_view value, const LocationChecks& checks) {
  if (!value.empty() && value.back() == kBackslash) value.remove_suffix(1);
  // A wildcard would let the search find some other entry; a name too long
  // to keep its closing backslash would make wrong file names.
  if (value.empty() || value.find_first_of("*?") != std::string_view::npos ||
      value.size() + 1 > static_cast<size_t>(PStr<60>::kCapacity))
    return {};
  if (!checks.EntryExists || !checks.EntryExists(value)) return {};
  PStr<60> path(value);
  path += "\\";
  return path;
}

// Reads the first lines of the defaults file; false when it cannot be read.
bool ReadDefaultsLines(FileSystem& files, const std::string& name,
                       std::vector<std::string>* lines) {
  std::unique_ptr<TextReader> reader;
  if (OpenTextFile(files, name, &reader) != io::kOk) return false;
  std::string line;
  while (static_cast<int>(lines->size()) < edition::ParamCount &&
         reader->ReadLine(&line, kDefaultsLineLimit))
    lines->push_back(line);
  return reader->Close() == io::kOk;
}

// The bad-file report. No window exists yet: the message goes on the plain
// screen, and whatever the user types up to Enter is not kept.
void ReportBadDefaultsFile() {
  Beep();
  std::string message = MiscTexts[misc::kErrorReadingDefaults].str();
  message += MiscTexts[misc::kUsingStandardDefaults].view();
  TheScreen().WriteLine(message);
  KeyPress key;
  do {
    ReadKeyPress(key);
  } while (key.Extended || key.Code != 13);
  TheScreen().WriteLine();
  SetStandardDefaults();
}

LocationChecks MachineChecks(FileSystem& files) {
  return LocationChecks{
      [&files](int drive) { return files.DiskSize(drive) >= 0; },
      [&files](std::string_view name) { return !files.FindFiles(name).empty(); },
  };
}

}  // namespace

std::string DefaultsFileName() {
  std::string name(edition::ShortName);
  name += edition::Version;
  name += ".DEF";
  return name;
}

std::optional<uint8_t> ConvertParamNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Unsigned arithmetic wraps modulo 2^32, which keeps the low 8 bits exact
  // however long the number is.
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = HexDigit(text[i]);
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  if (negative) value = 0u - value;
  return static_cast<uint8_t>(value & 0xFF);
}

std::optional<SystemParams> ParseDefaultsLines(const std::vector<std::string>& lines,
                                               const LocationChecks& checks) {
  constexpr int n_params = edition::ParamCount;
  if (static_cast<int>(lines.size()) < n_params) return std::nullopt;
  std::vector<std::string_view> values;
  for (int n = 1; n <= n_params; ++n) {
    std::string_view line = lines[n - 1];
    if (line.substr(0, ParamLabel(n).size()) != ParamLabel(n)) return std::nullopt;
    // Every label ends with the line's first colon.
    values.push_back(line.substr(line.find(':') + 1));
  }
  auto value = [&values](int n) { return values[n - 1]; };

  SystemParams p;
  std::optional<uint8_t> display = ConvertParamNumber(value(kParamDisplayType));
  p.DisplayType = display && (*display == 2 || *display == 3 || *display == 7) ? *display : 3;

  p.SnowControl = value(kParamSnowControl) != kOff;
  p.DirectVideo = value(kParamDirectVideo) != kOff;

  std::optional<uint8_t> drive = ConvertParamNumber(value(kParamDataDrive));
  p.DataDrive =
      drive && *drive <= kMaxDataDrive && checks.DriveHasSize && checks.DriveHasSize(*drive)
          ? *drive
          : 0;

  p.DataPath = DataPathOf(value(kParamDataPath), checks);

  for (int n = kParamFirstCode; n <= n_params; ++n) {
    std::optional<uint8_t> code = ConvertParamNumber(value(n));
    if (!code) return std::nullopt;
    *ParamByte(p, n) = *code;
  }
  return p;
}

std::vector<std::string> FormatDefaultsLines(const SystemParams& params) {
  std::vector<std::string> lines;
  for (int n = 1; n <= edition::ParamCount; ++n) {
    std::string line(ParamLabel(n));
    if (n == kParamSnowControl) {
      line += params.SnowControl ? kOn : kOff;
    } else if (n == kParamDirectVideo) {
      line += params.DirectVideo ? kOn : kOff;
    } else if (n == kParamDataPath) {
      line += params.DataPath.view();
    } else {
      line += std::to_string(*ParamByte(params, n));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void SetStandardDefaults() { Params() = SystemParams{}; }

DefaultsFileState ReadDefaultsFile(SystemParams* params) {
  FileSystem& files = *Services().files;
  const std::string name = DefaultsFileName();
  std::vector<DirEntry> found = files.FindFiles(name);
  if (found.empty()) return DefaultsFileState::kNone;
  std::vector<std::string> lines;
  std::optional<SystemParams> parsed;
  if ((found.front().Attributes & attr::kDirectory) == 0 && ReadDefaultsLines(files, name, &lines))
    parsed = ParseDefaultsLines(lines, MachineChecks(files));
  if (!parsed) return DefaultsFileState::kBad;
  *params = *parsed;
  return DefaultsFileState::kRead;
}

void LoadDefaults() {
  SystemParams params;
  switch (ReadDefaultsFile(&params)) {
    case DefaultsFileState::kNone:
      SetStandardDefaults();
      return;
    case DefaultsFileState::kBad:
      ReportBadDefaultsFile();
      return;
    case DefaultsFileState::kRead:
      Params() = params;
      return;
  }
}

void WriteDefaultsFile() {
  FileSystem& files = *Services().files;
  const std::string name = DefaultsFileName();
  if (!files.FindFiles(name).empty()) return;
  {
    // An entry the directory search cannot see is still never overwritten.
    std::unique_ptr<BlockFile> existing;
    if (files.OpenFile(name, OpenMode::kReadOnly, &existing) == io::kOk) return;
  }
  std::unique_ptr<TextWriter> writer;
  if (CreateTextFile(files, name, &writer) != io::kOk) return;
  for (const std::string& line : FormatDefaultsLines(Params())) writer->WriteLine(line);
  if (writer->Close() != io::kOk) files.RemoveFile(name);
}

void ApplyVideoParams() {
  const SystemParams& p = Params();
  Services().console->SetDisplayType(p.DisplayType);
  // A new text mode starts from a cleared page with the standard attribute.
  TheScreen().Reset();
  // Snow control and direct video are kept and shown; the terminal has no
  // use for them.
  TheScreen().SetTextBackground(p.DesktopColor);
  Derived().DialPointer = p.DialPointerCode;
}

void SetDataLocation() {
  const SystemParams& p = Params();
  Derived().DataDrivePrefix.Clear();
  if (p.DataDrive != 0) {
    const char drive[] = {static_cast<char>('@' + p.DataDrive), ':'};
    Derived().DataDrivePrefix = std::string_view(drive, 2);
  }
  Derived().DataPath = p.DataPath;
}

void BuildPrinterCodes() {
  auto build = [](const std::array<uint8_t, 3>& codes) {
    PStr<3> s;
    for (uint8_t code : codes) {
      const char c = static_cast<char>(code);
      if (edition::kPrinterCodesKeepNul || code != 0) s += std::string_view(&c, 1);
    }
    return s;
  };
  const SystemParams& p = Params();
  Derived().ItalicOn = build(p.ItalicOnCodes);
  Derived().ItalicOff = build(p.ItalicOffCodes);
  Derived().BoldOn = build(p.BoldOnCodes);
  Derived().BoldOff = build(p.BoldOffCodes);
}

}  // namespace kv
