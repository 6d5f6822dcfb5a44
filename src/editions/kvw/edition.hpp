// KVW, the woody-plant edition: the constants that tell it from KVG.
//
// Every edition folder has a header of this name with the same names; the
// build puts exactly one of them on the include path. Behaviour that differs
// between the editions is named here as a flag or a value, so that the shared
// code reads like one program.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv::edition {

inline constexpr std::string_view ShortName = "KVW";
inline constexpr std::string_view Version = "191";
inline constexpr std::string_view FullName = "Arbolex";

// Plant records and index keys.
inline constexpr int RecordLength = 286;
inline constexpr int MaxKeyLength = 35;
// One page-cache slot, the size of the engine's record buffer.
inline constexpr int RecordBufferSize = 650;

// File-set extensions.
inline constexpr std::string_view DataExt = ".DAT";
inline constexpr std::string_view SciExt = ".SIX";
inline constexpr std::string_view ComExt = ".CIX";
// The other edition's name and data extension, by which the tools tell
// a set of that edition, which this one cannot read, from a missing one.
inline constexpr std::string_view OtherShortName = "KVG";
inline constexpr std::string_view OtherDataExt = ".DHT";

// System parameters: 31 lines in the defaults file.
inline constexpr int ParamCount = 31;
// The six KVG colour parameters (select, form label, form field) exist.
inline constexpr bool kHasExtraColors = false;
// Printer code strings keep their NUL bytes.
inline constexpr bool kPrinterCodesKeepNul = true;

// After a deletion the scientific-name index has no position: the next N)ext
// shows the first plant and L)ast the last. (KVG puts the position back
// beside the deleted plant.)
inline constexpr bool kDeleteKeepsPosition = false;

}  // namespace kv::edition
