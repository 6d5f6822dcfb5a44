// The printer at the end of LPT1, as far as a printout needs one: reads a
// printer stream byte by byte and puts its characters on pages of 66 lines
// of 80 columns (11 by 8 inches at 6 lines and 10 characters an inch), each
// character in one of four faces, as an Epson-style printer lays them on
// continuous paper.
//
// What the stream's bytes do:
//   the face codes     the four strings given (the defaults file's bold and
//                      italic on and off codes), matched first, longest
//                      first; a code whose on and off strings are the same
//                      switches its face over
//   CR                 back to column 1; what follows strikes over the line
//   LF                 the next line, column 1 (an Epson line feed returns
//                      the carriage too)
//   FF                 the next page; a form feed on a page that nothing has
//                      touched yet makes no blank page
//   BS, HT             back one column; on to the next tab stop (every 8)
//   ESC and a command  skipped with the command's parameters and data (the
//                      lengths of the ESC/P commands), counted as one
//                      sequence
//   other bytes < 32, 127   skipped and counted
//   anything else      a character of code page 437 (255, the blank, as a
//                      space)
// A line that runs past column 80 goes on at column 1 of the next line, and
// a page that runs past line 66 on the next page, as paper would. At the end
// of the stream the page in the printer comes out if anything is printed on
// it.
//
// State is one page and a few bytes of a code or sequence begun, so memory
// stays the same however long the stream is: each page is handed on as soon
// as it is complete.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A sheet of the paper, in lines and columns (named apart from the help
// pages' kPageLines, which the same programs hold).
inline constexpr int kPaperLines = 66;
inline constexpr int kPaperColumns = 80;
// Characters struck on one place, kept as drawn; a further different one is
// not kept (paper shows a blot there anyway).
inline constexpr int kStrikesPerCell = 4;

// Face bits: 0 regular, 1 bold, 2 italic, 3 bold italic.
inline constexpr uint8_t kFaceBold = 1;
inline constexpr uint8_t kFaceItalic = 2;
inline constexpr int kFaceCount = 4;

// One character struck on the page; code 0 is none.
struct Strike {
  uint8_t code = 0;
  uint8_t face = 0;
  friend bool operator==(const Strike&, const Strike&) = default;
};

using PrinterCell = std::array<Strike, kStrikesPerCell>;

struct PrintedPage {
  // cells[line][column]: what was struck there, first strike first. A blank
  // is kept only on a place where nothing else is struck.
  std::array<std::array<PrinterCell, kPaperColumns>, kPaperLines> cells{};

  // The codes of one strike level of a line (0: the first strike of each
  // place), blanks where nothing is, without trailing blanks.
  std::string LineBytes(int line, int level = 0) const;
  // True when anything but blanks is printed on the page.
  bool Inked() const;
};

// The strings that switch the faces; an empty string is no code.
struct FaceCodes {
  std::string bold_on, bold_off, italic_on, italic_off;
};

struct SkipCounts {
  int64_t control_bytes = 0;
  int64_t escape_sequences = 0;
};

class PrinterModel {
 public:
  // Receives each page as it comes out; the page is only valid during the call.
  using PageOut = std::function<void(const PrintedPage&)>;

  PrinterModel(const FaceCodes& codes, PageOut page_out);

  void Feed(std::string_view bytes);
  // The end of the stream: a code or sequence left open is dropped, and the
  // page in the printer comes out if anything is printed on it.
  void Finish();

  int64_t pages() const { return pages_; }
  const SkipCounts& skipped() const { return skipped_; }
  // Bytes held back between two calls of Feed: the start of a face code.
  size_t held_bytes() const { return pending_.size(); }

 private:
  struct Code {
    std::string bytes;
    uint8_t face;
    bool on;
  };
  enum class Sequence { kNone, kCommand, kParams, kLength, kData, kList };

  void Take(uint8_t byte);
  void Resolve();
  bool CodeCouldGrow() const;
  size_t LongestCode() const;
  void ApplyCode(std::string_view bytes);
  void Ordinary(uint8_t byte);
  void SequenceByte(uint8_t byte);
  void BeginCommand(uint8_t command);
  void EndSequence() { sequence_ = Sequence::kNone; }
  void Put(uint8_t code);
  void LineFeed();
  void FormFeed();
  void MakeRoom();
  void EmitPage();

  std::vector<Code> codes_;
  std::array<bool, 256> begins_code_{};  // the first bytes of the codes
  PageOut page_out_;
  std::string pending_;  // bytes that may begin a face code
  bool at_end_ = false;

  // An ESC sequence being skipped.
  Sequence sequence_ = Sequence::kNone;
  Sequence then_ = Sequence::kNone;  // what follows the parameters
  uint8_t command_ = 0;
  int params_left_ = 0;       // parameter bytes still to skip
  bool extra_param_ = false;  // ESC C NUL: one parameter more
  int length_bytes_ = 0;      // of the two length bytes, how many read
  uint32_t data_length_ = 0;  // low byte first
  uint32_t bytes_per_unit_ = 1;
  uint32_t data_left_ = 0;  // data bytes still to skip
  int list_left_ = 0;       // bytes of a NUL-ended list still allowed

  PrintedPage page_;
  int line_ = 0;  // 0-based; kPaperLines when the page is full
  int column_ = 0;
  uint8_t face_ = 0;
  bool touched_ = false;  // anything struck or a line fed on this page

  int64_t pages_ = 0;
  SkipCounts skipped_;
};

}  // namespace kv
