// The defaults file: the system parameters as the user keeps them, one line
// of label and value per parameter, in the current directory.
//
// File format (KVW191.DEF or KVG192.DEF, text with CR LF line ends): 31
// lines (KVG 37), line i holding the label of parameter i, colon included,
// directly followed by its value: a whole number, "On" or "Off" for the two
// video switches, the path text for the data path. Lines after the last
// parameter are ignored. A line is read up to 255 characters; the rest of a
// longer line is skipped.
//
// Numbers: leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits, and nothing after them; every number keeps only its low
// 8 bits (two's complement for negative numbers).
//
// A file that is too short, has a label out of place or a bad number from
// parameter 6 on is reported once ("Error in reading default file.  Using
// standard defaults") and the standard defaults are taken. A bad display
// type, data drive or data path takes that parameter's default silently; a
// switch reads as On unless its value is exactly "Off".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/system_params.hpp"

namespace kv {

// ShortName + Version + ".DEF".
std::string DefaultsFileName();

inline constexpr size_t kDefaultsLineLimit = 255;

// The number in a value text, reduced to its low 8 bits; nothing when the
// text is not a number.
std::optional<uint8_t> ConvertParamNumber(std::string_view text);

// What the parsing asks the machine about.
struct LocationChecks {
  // The operating system reports a size for drive n (0 = current drive).
  std::function<bool(int drive)> DriveHasSize;
  // A directory entry of this name exists (directories included), relative
  // to the current drive and directory.
  std::function<bool(std::string_view name)> EntryExists;
};

// The parameters that the lines of a defaults file give; nothing when the
// file must be reported as bad.
std::optional<SystemParams> ParseDefaultsLines(const std::vector<std::string>& lines,
                                               const LocationChecks& checks);

// The lines of a defaults file for params, without line ends.
std::vector<std::string> FormatDefaultsLines(const SystemParams& params);

// Every parameter to its standard default.
void SetStandardDefaults();

// What the defaults file in the current directory gives, read without a word
// to the user: kRead with the parameters it holds, or no file at all, or a
// file that LoadDefaults reports as bad (an entry of that name that cannot be
// read as a file, such as a directory, is a bad file).
enum class DefaultsFileState { kNone, kRead, kBad };
DefaultsFileState ReadDefaultsFile(SystemParams* params);

// Fills the parameters from the defaults file in the current directory, or
// with the standard defaults when there is none (silently) or it is bad
// (reported).
void LoadDefaults();

// Writes the defaults file from the parameters in force unless an entry of
// that name exists in the current directory. Says nothing either way; a file
// that cannot be written completely is removed, so that a later System
// command can try again.
void WriteDefaultsFile();

// The display type's text mode, the video switches, the desktop colour as the
// current background and the meter's pointer.
void ApplyVideoParams();

// DataDrivePrefix and the working data path.
void SetDataLocation();

// The printer control strings from the code parameters.
void BuildPrinterCodes();

}  // namespace kv
