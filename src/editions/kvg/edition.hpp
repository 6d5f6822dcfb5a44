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

}  // namespace kv::edition
