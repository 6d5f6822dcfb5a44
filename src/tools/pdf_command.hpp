// The companion tool's pdf command: what the program printed to LPT1.PRN,
// made a PDF that any printer prints and any viewer shows.
//
//   kvw-util pdf [PRINTFILE] [-o OUT.pdf] [--paper letter|a4]
//
// The stream is read with the bold and italic codes of the defaults file in
// the working directory, read as the program reads it at start-up, so that
// the faces are the ones the program switched. The PDF is written beside its
// final name and renamed into place when complete: a failure leaves nothing
// half-written, and a symbolic link at the output's name is refused rather
// than written through.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// The command's lines in the tool's usage text.
std::string PdfUsage();

// Runs the command with the arguments after "pdf". The PDF goes to out when
// the output is "-"; messages and the count of pages go to err.
int PdfCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// The paper size that a paper size setting names in Debian's format
// (/etc/papersize): its first word outside comments; empty when it has none.
std::string PaperSizeSetting(std::string_view text);

}  // namespace kv
