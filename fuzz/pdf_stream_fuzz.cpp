// Fuzz target: a printer stream read by the printer model and, when short,
// drawn as a PDF.
//
// The input's first byte chooses the face codes: KVW's standard ones (with
// their NUL bytes), KVG's, or four codes of up to three bytes taken from the
// input; the rest is the stream. The model must end without a crash, a hang
// or a read out of bounds, and what it hands over must be sound: only
// characters on the page (no control byte), the strikes of a place packed
// from the first, faces 0 to 3, no more bytes held than the longest code. Fed
// a byte at a time it must give the very pages and counts it gives fed whole.
// The PDF of a short stream must be complete when it has a page and empty
// when it has none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/printer_model.hpp"
#include "pdf/printout_pdf.hpp"

namespace {

using namespace kv;

constexpr size_t kDrawLimit = 2048;  // streams up to this long are drawn too

void Check(bool ok) {
  if (!ok) std::abort();
}

// The pages as bytes, for comparing two readings.
struct Reading {
  std::string pages;
  int64_t count = 0;
  SkipCounts skipped;
};

Reading Read(const FaceCodes& codes, std::string_view stream, size_t chunk, size_t longest_code) {
  Reading r;
  PrinterModel model(codes, [&r](const PrintedPage& page) {
    for (const auto& line : page.cells)
      for (const PrinterCell& cell : line) {
        bool empty_before = false;
        for (const Strike& s : cell) {
          if (s.code == 0) {
            empty_before = true;
            continue;
          }
          Check(!empty_before);
          Check(s.code >= 32 && s.code != 127 && s.code != 255);
          Check(s.face < kFaceCount);
          r.pages.push_back(static_cast<char>(s.code));
          r.pages.push_back(static_cast<char>(s.face));
        }
        r.pages.push_back('|');
      }
  });
  for (size_t at = 0; at < stream.size(); at += chunk) {
    model.Feed(stream.substr(at, chunk));
    Check(model.held_bytes() <= longest_code);
  }
  model.Finish();
  r.count = model.pages();
  r.skipped = model.skipped();
  return r;
}

}  // namespace

// Fontconfig loses a few blocks of its own while it parses its configuration.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const uint8_t choice = static_cast<uint8_t>(input[0]) % 3;
  input.remove_prefix(1);
  FaceCodes codes;
  if (choice == 0) {
    codes = {std::string("\033E\0", 3), std::string("\033F\0", 3), std::string("\0334\0", 3),
             std::string("\0335\0", 3)};
  } else if (choice == 1) {
    codes = {"\033E", "\033F", "\0334", "\0335"};
  } else {
    std::string* all[] = {&codes.bold_on, &codes.bold_off, &codes.italic_on, &codes.italic_off};
    for (std::string* code : all) {
      if (input.empty()) break;
      const size_t length = static_cast<uint8_t>(input[0]) % 4;
      input.remove_prefix(1);
      *code = std::string(input.substr(0, length));
      input.remove_prefix(code->size());
    }
  }
  size_t longest = 0;
  for (const std::string* code :
       {&codes.bold_on, &codes.bold_off, &codes.italic_on, &codes.italic_off})
    longest = std::max(longest, code->size());
  longest = longest > 0 ? longest - 1 : 0;

  const Reading whole = Read(codes, input, std::string_view::npos, longest);
  const Reading bytewise = Read(codes, input, 1, longest);
  Check(whole.pages == bytewise.pages);
  Check(whole.count == bytewise.count);
  Check(whole.skipped.control_bytes == bytewise.skipped.control_bytes);
  Check(whole.skipped.escape_sequences == bytewise.skipped.escape_sequences);

  if (input.size() <= kDrawLimit) {
    std::string pdf;
    PrintoutPdf printout(PrintoutSettings{codes, Paper::kA4, "fuzz", "pdf_stream_fuzz"},
                         [&pdf](std::string_view bytes) {
                           pdf += bytes;
                           return true;
                         });
    Check(printout.Feed(input));
    Check(printout.Finish());
    Check(printout.pages() == whole.count);
    if (whole.count == 0) {
      Check(pdf.empty());
    } else {
      Check(pdf.starts_with("%PDF-"));
      Check(pdf.find("%%EOF") != std::string::npos);
    }
  }
  return 0;
}
