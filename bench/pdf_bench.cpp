// The PDF of a long printout: a printer stream of complete-record pages (a
// bold heading, three records of a name line in bold italic and eighteen
// lines of criteria and notes, a form feed), as Print File sends them, drawn
// into a PDF whose bytes are counted and dropped. Reports the time, the
// pages a second and the peak resident memory of the process, which must
// not grow with the stream: pages are drawn as they are read.
//
//   pdf_bench [MEGABYTES]     (default 50)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pdf/printout_pdf.hpp"

namespace {

using namespace kv;

const FaceCodes kCodes{std::string("\033E\0", 3), std::string("\033F\0", 3),
                       std::string("\0334\0", 3), std::string("\0335\0", 3)};

std::string Page(int number) {
  std::string page = kCodes.bold_on +
                     "Arbolex Printout of File: BENCH\r\nPage:" + std::to_string(number % 1000) +
                     kCodes.bold_off + "\r\n\r\n";
  for (int record = 0; record < 3; ++record) {
    page += kCodes.italic_on + kCodes.bold_on + "Genus species" + std::string(22, ' ') +
            kCodes.italic_off + "     Common Name " + std::to_string(number) + kCodes.bold_off +
            "\r\n";
    for (int line = 0; line < 11; ++line)
      page += "         Criterion " + std::to_string(line) + ": Choice text      " +
              "         Criterion " + std::to_string(line + 12) + ": _______________  \r\n";
    page += "Landscape Use:\r\nShademaker   Specimen   __________   __________   __________\r\n";
    for (int note = 1; note <= 3; ++note)
      page += "Note " + std::to_string(note) + ": A line of notes about the plant\r\n";
    page += "\r\n";
  }
  return page + "\f";
}

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
  const int64_t stream_bytes = static_cast<int64_t>(megabytes) << 20;
  int64_t pdf_bytes = 0;
  PrintoutPdf pdf(PrintoutSettings{kCodes, Paper::kLetter, "bench", "pdf_bench"},
                  [&pdf_bytes](std::string_view bytes) {
                    pdf_bytes += static_cast<int64_t>(bytes.size());
                    return true;
                  });
  const long rss_before = PeakResidentKilobytes();
  const auto start = std::chrono::steady_clock::now();
  int64_t fed = 0;
  for (int number = 1; fed < stream_bytes; ++number) {
    const std::string page = Page(number);
    if (!pdf.Feed(page)) break;
    fed += static_cast<int64_t>(page.size());
  }
  if (!pdf.Finish()) {
    std::fprintf(stderr, "pdf_bench: %s\n", pdf.error().c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("stream %.1f MB, %lld pages, PDF %.1f MB\n", static_cast<double>(fed) / (1 << 20),
              static_cast<long long>(pdf.pages()), static_cast<double>(pdf_bytes) / (1 << 20));
  std::printf("time %.2f s, %.0f pages/s, %.1f MB/s of stream\n", seconds,
              static_cast<double>(pdf.pages()) / seconds,
              static_cast<double>(fed) / (1 << 20) / seconds);
  std::printf("peak resident memory %ld kB (%ld kB before the stream)\n", PeakResidentKilobytes(),
              rss_before);
  return 0;
}
