// The printer stream: the bytes that every printout sends to the printer.
//
// Plain text lines, each ended by CR LF, with the printer code strings of the
// system parameters around the names (italic) and the headings (bold), and a
// form feed (character 12) between pages; KVG ends the line after a form feed
// between pages. Nothing is sent when no printer is installed.
#pragma once

#include <string>
#include <string_view>

namespace kv {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr char kFormFeed = '\f';

// Sends bytes to the installed printer; nothing when none is installed.
void SendToPrinter(std::string_view bytes);

// The bytes between two pages: a form feed, and in KVG a line end after it.
std::string PageBreak();

}  // namespace kv
