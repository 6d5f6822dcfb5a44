// The companion command-line tool of each edition (kvw-util, kvg-util):
// import, export, merge, rebuild, describe, check and search file sets from
// scripts, and make a printout a PDF (pdf_command.hpp).
//
// It runs the same operations as the Utility menu commands; only the report
// differs: a text progress bar on standard error when that is a terminal, and
// each alert as a plain message. A file set is named as the menus name it,
// without extension, with its directory in front as given on the command
// line. Exit status 0 on success; otherwise 1 after a message (2 for a
// command line that cannot be read).
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "exchange/exchange_report.hpp"

namespace kv {

inline constexpr int kUtilUsage = 2;

// The tool's report: alerts as lines on err (each counted), and the progress
// as a bar redrawn in place on err when bar is set.
class TextReport final : public ExchangeReport {
 public:
  TextReport(std::ostream& err, bool bar) : err_(err), bar_(bar) {}
  void BeginProgress(std::string_view title) override;
  void Progress(int32_t current, int32_t total) override;
  void EndProgress() override;
  void Alert(const AlertEntry& entry) override;

  int alerts() const { return alerts_; }

 private:
  std::ostream& err_;
  bool bar_;
  std::string title_;
  int shown_ = -1;  // percent last drawn, -1 before the first
  int alerts_ = 0;
};

// What the tool knows of the terminal its output goes to.
struct UtilTerminal {
  bool stdout_is_terminal = false;
  int columns = 0;   // the terminal's width; 0 when unknown
  bool utf8 = true;  // the locale's character set is UTF-8
};

// The tool's name in this edition: "kvw-util" or "kvg-util".
std::string UtilName();
// The usage text.
std::string UtilUsage();

// Runs the tool with the arguments after the program name, on the
// installed file system. Normal output goes to out, messages and the
// progress bar to err.
int RunUtil(std::span<const std::string> args, std::ostream& out, std::ostream& err,
            bool progress_bar, const UtilTerminal& terminal = {});

}  // namespace kv
