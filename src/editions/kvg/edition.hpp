// KVG, the herbaceous-plant edition: the constants that tell it from KVW.
//
// Every edition folder has a header of this name with the same names; the
// build puts exactly one of them on the include path. Behaviour that differs
// between the editions is named here as a flag or a value, so that the shared
// code reads like one program.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv::edition {

inline constexpr std::string_view ShortName = "KVG";
inline constexpr std::string_view Version = "192";
inline constexpr std::string_view FullName = "Florilex";

// Plant records and index keys.
inline constexpr int RecordLength = 341;
inline constexpr int MaxKeyLength = 50;
// One page-cache slot, the size of the engine's record buffer.
inline constexpr int RecordBufferSize = 890;

// File-set extensions.
inline constexpr std::string_view DataExt = ".DHT";
inline constexpr std::string_view SciExt = ".SHX";
inline constexpr std::string_view ComExt = ".CHX";
// The other edition's name and data extension, by which the tools tell
// a set of that edition, which this one cannot read, from a missing one.
inline constexpr std::string_view OtherShortName = "KVW";
inline constexpr std::string_view OtherDataExt = ".DAT";

// System parameters: 37 lines in the defaults file.
inline constexpr int ParamCount = 37;
// The six KVG colour parameters (select, form label, form field) exist.
inline constexpr bool kHasExtraColors = true;
// Printer code strings keep their NUL bytes.
inline constexpr bool kPrinterCodesKeepNul = false;

// After a deletion the scientific-name index is put back beside the deleted
// plant, and N)ext and L)ast step once without wrapping at the ends. (KVW
// leaves it without a position.)
inline constexpr bool kDeleteKeepsPosition = true;

// Printouts: the scientific name padded to 50 columns with the family in
// brackets after it, the common name on the line below.
inline constexpr bool kPrintNamesOnTwoLines = true;
inline constexpr int kPrintSciNameWidth = 50;
// An empty use place is this many underscores; every use place is followed
// by kPrintUseGap blanks.
inline constexpr int kPrintEmptyUseWidth = 14;
inline constexpr int kPrintUseGap = 1;
// Names a page holds in a names-only Print File (complete records: 3).
inline constexpr int kNamesPerPage = 28;
// "Page:" and the page number stand on the title line, the label
// right-justified in 15 columns.
inline constexpr bool kPageNumberOnTitleLine = true;
// A Print File page heading starts with an empty line.
inline constexpr bool kFileHeadingStartsWithEmptyLine = true;
// A form feed between pages, or at the end of a found-list printout, is
// followed by a line end.
inline constexpr bool kPageBreakEndsLine = true;

// Search screens: the criteria search's counts stand in a status line at row
// 22, and the found list shows no title on the first row, where the
// scientific name stands.
inline constexpr bool kSearchStatusAtFoot = true;
// The notes search's meter pointer stays the parameters' dial pointer.
inline constexpr bool kMeterPointerShowsMatches = false;

}  // namespace kv::edition
