// Poppler's command-line tools (Debian poppler-utils) read back the PDFs that
// the tests make: the text of a page as pdftotext lays it out, the fonts of a
// page as pdffonts lists them, the page count and size as pdfinfo reports
// them. A tool that is not installed fails the test that asked for it, with
// what to install: a build with the pdf command is never tested by skipping.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kv::poppler {

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The standard output of a poppler tool run with the arguments (quoted for
// the shell); a tool that is missing or fails adds a failure.
inline std::string Run(const std::string& tool, const std::string& args) {
  const std::string command = tool + " " + args + " 2>/dev/null";
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return text;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    ADD_FAILURE() << tool
                  << " is not installed: the tests of the pdf command need poppler-utils "
                     "(apt-get install poppler-utils)";
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << command << " failed with status " << status;
  return text;
}

// The lines of a text, trailing blanks and a form feed removed, without the
// blank lines before the first and after the last line of text, and without
// the columns of blanks that every line begins with: what is left of a page
// whatever its margins.
inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f' || line.back() == '\r'))
      line.pop_back();
    if (!line.empty() && line.front() == '\f') line.erase(0, 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(first));
  size_t indent = std::string::npos;
  for (const std::string& l : lines)
    if (!l.empty()) indent = std::min(indent, l.find_first_not_of(' '));
  for (std::string& l : lines)
    if (!l.empty()) l.erase(0, indent);
  return lines;
}

// A field of pdfinfo's report ("Pages", "Page size", "Title"), without its label.
inline std::string Info(const std::string& pdf, const std::string& field) {
  std::stringstream in(Run("pdfinfo", Quote(pdf)));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    const size_t value = line.find_first_not_of(' ', field.size() + 1);
    return value == std::string::npos ? std::string() : line.substr(value);
  }
  return {};
}

// The text of page n (from 1), in columns of the printer's pitch of 10
// characters an inch (7.2 points), counted from the left edge of the 80
// columns in the middle of the sheet: a margin of half a column (letter
// paper) would leave the first column to rounding.
inline std::vector<std::string> PageText(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  double width = 0;
  std::sscanf(Info(pdf, "Page size").c_str(), "%lf", &width);
  const int left = static_cast<int>((width - 576) / 2);
  return TextLines(Run("pdftotext", "-layout -fixed 7.2 -x " + std::to_string(left) +
                                        " -y 0 -W 580 -H 2000 -f " + n + " -l " + n + " " +
                                        Quote(pdf) + " -"));
}

// The fonts used on page n, by name without the subset prefix ("ABCDEF+").
inline std::set<std::string> PageFonts(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  std::stringstream in(Run("pdffonts", "-f " + n + " -l " + n + " " + Quote(pdf)));
  std::set<std::string> fonts;
  std::string line;
  for (int header = 0; header < 2 && std::getline(in, line); ++header) {
  }
  while (std::getline(in, line)) {
    std::string name = line.substr(0, line.find(' '));
    if (const size_t plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    if (!name.empty()) fonts.insert(name);
  }
  return fonts;
}

inline int PageCount(const std::string& pdf) {
  const std::string pages = Info(pdf, "Pages");
  return pages.empty() ? -1 : std::stoi(pages);
}

}  // namespace kv::poppler
