// A printout as a PDF: the pages of a printer stream (printer_model.hpp)
// drawn with cairo as real text, so that it can be printed on any printer,
// read in a viewer, searched and copied.
//
// Each page is the printer's page on the paper chosen: 80 columns at 10
// characters an inch and 66 lines at 6 lines an inch, the 8 by 11 inches
// centred on the sheet (on letter paper the lines take its whole height).
// Characters are drawn one a column in DejaVu Sans Mono, found through
// fontconfig, in its regular, bold, oblique and bold oblique faces, mapped
// from code page 437 to Unicode with the platform's table.
//
// The document is written as the stream is read: a page is drawn as soon as
// the printer model hands it over, and its bytes go to the sink. Nothing is
// written before the first page, so a stream without a page writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/printer_model.hpp"

namespace kv {

enum class Paper { kLetter, kA4 };

// "letter" or "a4", in any case.
std::optional<Paper> PaperNamed(std::string_view name);
std::string_view PaperName(Paper paper);

// The most pages a document is drawn with. Print File of the largest file
// set makes about 11,000; a stream that gives more than this is no printout
// of ours, and each page costs memory until the document is complete.
inline constexpr int64_t kPrintoutPageLimit = 100000;

struct PrintoutSettings {
  FaceCodes codes;
  Paper paper = Paper::kLetter;
  std::string title;    // the document's title
  std::string creator;  // the program that made it
  int64_t page_limit = kPrintoutPageLimit;
};

class PrintoutPdf {
 public:
  // Takes the PDF's bytes in order; false when they could not be written.
  using Sink = std::function<bool(std::string_view bytes)>;

  PrintoutPdf(PrintoutSettings settings, Sink sink);
  ~PrintoutPdf();
  PrintoutPdf(const PrintoutPdf&) = delete;
  PrintoutPdf& operator=(const PrintoutPdf&) = delete;

  // The next bytes of the stream. False once the document cannot be
  // completed (error() says why); later calls do nothing.
  bool Feed(std::string_view bytes);
  // The end of the stream: the last page drawn and the document completed.
  // True with pages() 0 when the stream held no page: then nothing was
  // written.
  bool Finish();

  int64_t pages() const { return model_.pages(); }
  const SkipCounts& skipped() const { return model_.skipped(); }
  const std::string& error() const { return error_; }
  // Bytes of the stream held between two calls of Feed.
  size_t held_bytes() const { return model_.held_bytes(); }

 private:
  class Document;

  void DrawPage(const PrintedPage& page);
  void Fail(std::string why);

  PrintoutSettings settings_;
  Sink sink_;
  std::unique_ptr<Document> document_;  // made with the first page
  std::string error_;
  bool finished_ = false;
  PrinterModel model_;
};

}  // namespace kv
