#include "pdf/printer_model.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kHardBlank = 255;  // code page 437's no-break space
constexpr int kTabStop = 8;
// A tab list (ESC B, ESC D, ESC b) ends with NUL; a printer keeps at most 32.
constexpr int kListLimit = 32;

// The bytes of one column of bit-image data (ESC *) for a density m.
uint32_t BytesPerColumn(uint8_t m) {
  if (m >= 32 && m <= 40) return 3;  // 24-dot densities
  if (m >= 64 && m <= 73) return 6;  // 48-dot densities
  return 1;
}

}  // namespace

std::string PrintedPage::LineBytes(int line, int level) const {
  std::string bytes;
  for (const PrinterCell& cell : cells[line]) {
    const uint8_t code = cell[level].code;
    bytes.push_back(static_cast<char>(code == 0 ? kBlank : code));
  }
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return bytes;
}

bool PrintedPage::Inked() const {
  for (const auto& line : cells)
    for (const PrinterCell& cell : line)
      if (cell[0].code != 0 && cell[0].code != kBlank) return true;
  return false;
}

PrinterModel::PrinterModel(const FaceCodes& codes, PageOut page_out)
    : page_out_(std::move(page_out)) {
  const std::pair<const std::string*, std::pair<uint8_t, bool>> all[] = {
      {&codes.bold_on, {kFaceBold, true}},
      {&codes.bold_off, {kFaceBold, false}},
      {&codes.italic_on, {kFaceItalic, true}},
      {&codes.italic_off, {kFaceItalic, false}},
  };
  for (const auto& [bytes, what] : all) {
    if (bytes->empty()) continue;
    codes_.push_back({*bytes, what.first, what.second});
    begins_code_[static_cast<uint8_t>((*bytes)[0])] = true;
  }
}

void PrinterModel::Feed(std::string_view bytes) {
  for (char c : bytes) Take(static_cast<uint8_t>(c));
}

void PrinterModel::Finish() {
  at_end_ = true;
  Resolve();
  EndSequence();
  if (page_.Inked()) EmitPage();
}

void PrinterModel::Take(uint8_t byte) {
  if (sequence_ != Sequence::kNone) {
    SequenceByte(byte);
    return;
  }
  if (pending_.empty() && !begins_code_[byte]) {
    Ordinary(byte);
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  Resolve();
}

// Settles the pending bytes: a face code, or ordinary bytes, as soon as no
// longer code can still be completed.
void PrinterModel::Resolve() {
  while (!pending_.empty()) {
    if (!at_end_ && CodeCouldGrow()) return;
    if (const size_t n = LongestCode(); n > 0) {
      ApplyCode(std::string_view(pending_).substr(0, n));
      pending_.erase(0, n);
      continue;
    }
    const auto first = static_cast<uint8_t>(pending_[0]);
    pending_.erase(0, 1);
    Ordinary(first);
    if (sequence_ != Sequence::kNone) {
      // The bytes after an ESC belong to its sequence (or follow it).
      std::string rest;
      rest.swap(pending_);
      for (char c : rest) Take(static_cast<uint8_t>(c));
      return;
    }
  }
}

bool PrinterModel::CodeCouldGrow() const {
  return std::any_of(codes_.begin(), codes_.end(), [this](const Code& code) {
    return code.bytes.size() > pending_.size() && code.bytes.starts_with(pending_);
  });
}

size_t PrinterModel::LongestCode() const {
  size_t longest = 0;
  for (const Code& code : codes_)
    if (std::string_view(pending_).starts_with(code.bytes))
      longest = std::max(longest, code.bytes.size());
  return longest;
}

void PrinterModel::ApplyCode(std::string_view bytes) {
  // A face whose on and off codes are the same string is switched over.
  uint8_t set = 0, cleared = 0;
  for (const Code& code : codes_) {
    if (code.bytes != bytes) continue;
    (code.on ? set : cleared) |= code.face;
  }
  const uint8_t toggled = set & cleared;
  const uint8_t on = set & ~toggled, off = cleared & ~toggled;
  face_ = static_cast<uint8_t>(((face_ | on) & ~off) ^ toggled);
}

void PrinterModel::Ordinary(uint8_t byte) {
  switch (byte) {
    case kEscape:
      ++skipped_.escape_sequences;
      sequence_ = Sequence::kCommand;
      return;
    case kReturn:
      column_ = 0;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kFormFeed:
      FormFeed();
      return;
    case kBackspace:
      if (column_ > 0) --column_;
      return;
    case kTab:
      column_ = std::min(kPaperColumns, (column_ / kTabStop + 1) * kTabStop);
      return;
    default:
      break;
  }
  if (byte < 32 || byte == kDelete) {
    ++skipped_.control_bytes;
    return;
  }
  Put(byte == kHardBlank ? kBlank : byte);
}

// The parameter and data lengths of the ESC/P commands, so that a command
// this printout does not use is skipped whole instead of printing its
// parameters as text. A command not listed has no parameters.
void PrinterModel::BeginCommand(uint8_t command) {
  command_ = command;
  params_left_ = 0;
  bytes_per_unit_ = 1;
  Sequence then = Sequence::kNone;
  switch (command) {
    case '*':  // bit image: density, then columns
    case '^':  // 9-pin bit image: density, then columns of 2 bytes
    case '(':  // extended command: its letter, then a length and data
      params_left_ = 1;
      then = Sequence::kLength;
      break;
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':  // bit image in a fixed density: columns
      then = Sequence::kLength;
      break;
    case 'B':
    case 'D':  // vertical and horizontal tab stops: a list ended by NUL
      then = Sequence::kList;
      break;
    case 'b':  // vertical tabs of a channel
      params_left_ = 1;
      then = Sequence::kList;
      break;
    case ':':
    case '&':
    case 'X':
      params_left_ = 3;
      break;
    case '$':
    case '\\':
    case '?':
    case 'e':
    case 'f':
      params_left_ = 2;
      break;
    case '-':
    case '!':
    case '%':
    case '+':
    case '/':
    case '3':
    case 'A':
    case 'C':  // page length in lines, or NUL and inches
    case 'I':
    case 'J':
    case 'N':
    case 'Q':
    case 'R':
    case 'S':
    case 'U':
    case 'W':
    case 'a':
    case 'i':
    case 'j':
    case 'k':
    case 'l':
    case 'm':
    case 'p':
    case 'q':
    case 'r':
    case 's':
    case 't':
    case 'w':
    case 'x':
    case ' ':
    case 25:
      params_left_ = 1;
      break;
    default:
      break;
  }
  list_left_ = kListLimit;
  length_bytes_ = 0;
  data_length_ = 0;
  if (params_left_ > 0) {
    sequence_ = Sequence::kParams;
    then_ = then;
  } else if (then != Sequence::kNone) {
    sequence_ = then;
  } else {
    EndSequence();
  }
}

void PrinterModel::SequenceByte(uint8_t byte) {
  switch (sequence_) {
    case Sequence::kNone:
      return;
    case Sequence::kCommand:
      BeginCommand(byte);
      return;
    case Sequence::kParams:
      if (command_ == '*') bytes_per_unit_ = BytesPerColumn(byte);
      if (command_ == '^') bytes_per_unit_ = 2;
      // ESC C NUL n: the page length in inches has one byte more.
      if (command_ == 'C' && byte == 0 && !extra_param_) {
        extra_param_ = true;
        return;
      }
      if (--params_left_ > 0) return;
      extra_param_ = false;
      if (then_ == Sequence::kNone) {
        EndSequence();
      } else {
        sequence_ = then_;
      }
      return;
    case Sequence::kLength:
      data_length_ |= static_cast<uint32_t>(byte) << (8 * length_bytes_);
      if (++length_bytes_ < 2) return;
      data_left_ = data_length_ * bytes_per_unit_;
      if (data_left_ == 0) {
        EndSequence();
      } else {
        sequence_ = Sequence::kData;
      }
      return;
    case Sequence::kData:
      if (--data_left_ == 0) EndSequence();
      return;
    case Sequence::kList:
      if (byte == 0 || --list_left_ == 0) EndSequence();
      return;
  }
}

void PrinterModel::Put(uint8_t code) {
  MakeRoom();
  if (column_ == kPaperColumns) {
    // The line is full: the printer goes on at the start of the next one.
    column_ = 0;
    ++line_;
    MakeRoom();
  }
  touched_ = true;
  PrinterCell& cell = page_.cells[line_][column_++];
  const Strike strike{code, face_};
  if (code == kBlank) {
    if (cell[0].code == 0) cell[0] = strike;
    return;
  }
  if (cell[0].code == kBlank) {
    cell[0] = strike;
    return;
  }
  for (Strike& slot : cell) {
    if (slot == strike) return;
    if (slot.code == 0) {
      slot = strike;
      return;
    }
  }
}

void PrinterModel::LineFeed() {
  MakeRoom();
  touched_ = true;
  column_ = 0;
  ++line_;  // at the last line this fills the page, which leaves with what follows
}

void PrinterModel::FormFeed() {
  if (touched_) EmitPage();
  line_ = 0;
  column_ = 0;
}

// A full page leaves the printer before anything is put on the next.
void PrinterModel::MakeRoom() {
  if (line_ == kPaperLines) EmitPage();
}

void PrinterModel::EmitPage() {
  ++pages_;
  page_out_(page_);
  page_ = PrintedPage{};
  line_ = 0;
  touched_ = false;
}

}  // namespace kv
