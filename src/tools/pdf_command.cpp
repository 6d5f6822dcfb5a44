#include "tools/pdf_command.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "edition.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/services.hpp"
#include "shell/defaults_file.hpp"
#include "tools/util_tool.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"

#ifdef KV_HAVE_PDF
#include "pdf/printout_pdf.hpp"
#endif

namespace kv {

namespace {

constexpr std::string_view kDefaultStream = "LPT1.PRN";
constexpr std::string_view kStandardOutput = "-";
constexpr const char* kPaperSizeFile = "/etc/papersize";
constexpr size_t kReadChunk = 64 * 1024;

int Fail(std::ostream& err, const std::string& message) {
  err << UtilName() << ": " << message << "\n";
  return kExitFailure;
}

#ifdef KV_HAVE_PDF

namespace fs = std::filesystem;

int Usage(std::ostream& err, const std::string& message) {
  err << UtilName() << ": " << message << "\n" << UtilUsage();
  return kUtilUsage;
}

std::string Plural(int64_t n, std::string_view what) {
  return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

// The stream's name with .pdf in place of its extension.
std::string PdfNameFor(const std::string& stream) {
  fs::path path(stream);
  path.replace_extension(".pdf");
  return path.string();
}

// "Arbolex (KVW) printout, 2024-05-17": the program and the day the PDF is made.
std::string DocumentTitle() {
  const std::time_t now = std::time(nullptr);
  char date[16] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(date, sizeof date, "%Y-%m-%d", local);
  return std::string(edition::FullName) + " (" + std::string(edition::ShortName) + ") printout, " +
         date;
}

// The paper of /etc/papersize when it names one this command draws on, else letter.
Paper SystemPaper() {
  std::ifstream in(kPaperSizeFile);
  if (!in) return Paper::kLetter;
  std::stringstream text;
  text << in.rdbuf();
  return PaperNamed(PaperSizeSetting(text.str())).value_or(Paper::kLetter);
}

// The printer codes of the defaults file in the working directory, built as
// the program builds them at start-up; a bad file gives the standard codes,
// as it does in the program, with the program's message.
FaceCodes PrinterFaceCodes(std::ostream& err) {
  SystemParams params;
  if (ReadDefaultsFile(&params) == DefaultsFileState::kBad) {
    err << UtilName() << ": " << DefaultsFileName() << ": "
        << MiscTexts[misc::kErrorReadingDefaults].view()
        << MiscTexts[misc::kUsingStandardDefaults].view() << "\n";
    params = SystemParams{};
  }
  Params() = params;
  BuildPrinterCodes();
  const DerivedParams& d = Derived();
  return FaceCodes{d.BoldOn.str(), d.BoldOff.str(), d.ItalicOn.str(), d.ItalicOff.str()};
}

// The PDF file: written under a temporary name of its own in the output's
// directory, created afresh (never an existing file or a link), and renamed
// into place when complete. Until then the temporary file is removed on
// every way out.
class OutputFile {
 public:
  ~OutputFile() { Discard(); }

  // False with a message when the file cannot be made.
  bool Open(const std::string& name, std::string* why) {
    final_ = name;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(final_, ec);
    if (fs::is_symlink(status)) {
      *why = name + " is a symbolic link; nothing written";
      return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      *why = name + " is not a regular file; nothing written";
      return false;
    }
    const fs::path dir = final_.has_parent_path() ? final_.parent_path() : fs::path(".");
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
      temp_ = dir / ("." + final_.filename().string() + suffix);
      // "x": created here and now, or not at all (an existing name, a link
      // included, is never opened).
      file_ = std::fopen(temp_.c_str(), "wbx");
      if (file_ != nullptr) return true;
      if (errno != EEXIST) break;
    }
    *why = "cannot write in " + dir.string() + ": " + std::strerror(errno);
    temp_.clear();
    return false;
  }

  bool Write(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
    error_ = errno;
    return false;
  }

  // The complete file under its final name.
  bool Commit(std::string* why) {
    const bool closed = std::fclose(file_) == 0;
    if (!closed && error_ == 0) error_ = errno;
    file_ = nullptr;
    if (!closed) {
      *why = WriteError();
      return false;
    }
    std::error_code ec;
    fs::rename(temp_, final_, ec);
    if (ec) {
      *why = "cannot write " + final_.string() + ": " + ec.message();
      return false;
    }
    temp_.clear();
    return true;
  }

  std::string WriteError() const {
    return "cannot write " + final_.string() + ": " + std::strerror(error_ != 0 ? error_ : EIO);
  }

 private:
  void Discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) {
      std::error_code ignored;
      fs::remove(temp_, ignored);
      temp_.clear();
    }
  }

  fs::path final_;
  fs::path temp_;
  std::FILE* file_ = nullptr;
  int error_ = 0;
};

struct PdfOptions {
  std::string stream{kDefaultStream};
  std::string output;  // empty: the stream's name with .pdf
  std::optional<Paper> paper;
};

// The arguments; a message when they cannot be read.
std::optional<std::string> ReadArguments(std::span<const std::string> args, PdfOptions* options) {
  bool have_stream = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value_of = [&](std::string_view option, std::string_view* value) {
      if (arg == option) {
        if (i + 1 == args.size()) return false;
        *value = args[++i];
        return true;
      }
      *value = arg.substr(option.size() + 1);
      return true;
    };
    std::string_view value;
    if (arg == "-o" || arg == "--output" || arg.starts_with("--output=")) {
      if (!value_of(arg == "-o" ? "-o" : "--output", &value) || value.empty())
        return "-o needs OUT";
      options->output = value;
    } else if (arg == "--paper" || arg.starts_with("--paper=")) {
      if (!value_of("--paper", &value)) return "--paper needs letter or a4";
      options->paper = PaperNamed(value);
      if (!options->paper) return "unknown paper \"" + std::string(value) + "\"; letter or a4";
    } else if (arg.starts_with("-") && arg != kStandardOutput) {
      return "unknown option \"" + std::string(arg) + "\"";
    } else if (have_stream) {
      return "pdf takes one PRINTFILE";
    } else {
      options->stream = arg;
      have_stream = true;
    }
  }
  return std::nullopt;
}

std::string OpenFailure(const std::string& name, int io_class) {
  if (io_class == io::kNotFound)
    return name + ": no such file" +
           (name == kDefaultStream ? " (nothing has been printed in this directory yet)" : "");
  if (io_class == io::kAccessDenied)
    return name + " cannot be read (not a regular file, or not allowed)";
  return name + " cannot be read";
}

int MakePdf(const PdfOptions& options, std::ostream& out, std::ostream& err) {
  const std::string output = options.output.empty() ? PdfNameFor(options.stream) : options.output;
  const bool to_standard_output = output == kStandardOutput;
  if (!to_standard_output) {
    std::error_code ec;
    if (fs::equivalent(options.stream, output, ec))
      return Fail(err, output + " is the printout itself; give another name with -o");
  }

  std::unique_ptr<BlockFile> stream;
  if (const int r = Services().files->OpenFile(options.stream, OpenMode::kReadOnly, &stream);
      r != io::kOk)
    return Fail(err, OpenFailure(options.stream, r));
  int64_t size = 0;
  if (stream->Size(&size) != io::kOk) return Fail(err, OpenFailure(options.stream, io::kReadError));

  PrintoutSettings settings;
  settings.codes = PrinterFaceCodes(err);
  settings.paper = options.paper ? *options.paper : SystemPaper();
  settings.title = DocumentTitle();
  settings.creator = UtilName();

  OutputFile file;
  std::string why;
  if (!to_standard_output && !file.Open(output, &why)) return Fail(err, why);
  bool write_failed = false;
  PrintoutPdf pdf(settings, [&](std::string_view bytes) {
    const bool written =
        to_standard_output
            ? static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            : file.Write(bytes);
    write_failed = write_failed || !written;
    return written;
  });
  auto failure = [&]() {
    if (!write_failed) return options.stream + ": " + pdf.error() + "; no PDF written";
    return to_standard_output ? std::string("cannot write to standard output") : file.WriteError();
  };

  std::vector<char> chunk(kReadChunk);
  for (int64_t offset = 0; offset < size;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(size - offset, kReadChunk));
    if (stream->ReadAt(offset, chunk.data(), n) != io::kOk)
      return Fail(err, OpenFailure(options.stream, io::kReadError));
    offset += static_cast<int64_t>(n);
    if (!pdf.Feed(std::string_view(chunk.data(), n))) return Fail(err, failure());
  }
  stream->Close();
  if (!pdf.Finish()) return Fail(err, failure());
  if (pdf.pages() == 0)
    return Fail(err, options.stream + ": nothing to print (no page in it); no PDF written");
  if (to_standard_output) {
    out.flush();
    if (!out) return Fail(err, "cannot write to standard output");
  } else if (!file.Commit(&why)) {
    return Fail(err, why);
  }
  const SkipCounts& skipped = pdf.skipped();
  err << (to_standard_output ? "standard output" : output) << ": " << Plural(pdf.pages(), "page")
      << " on " << PaperName(settings.paper) << " paper; skipped "
      << Plural(skipped.control_bytes, "control byte") << " and "
      << Plural(skipped.escape_sequences, "escape sequence") << "\n";
  return kExitOk;
}

#endif  // KV_HAVE_PDF

}  // namespace

std::string PdfUsage() {
  std::string usage =
      "  pdf [PRINTFILE] [-o OUT] [--paper letter|a4]\n"
      "                               make the printout PRINTFILE (LPT1.PRN) a PDF, OUT\n"
      "                               (PRINTFILE with .pdf; - writes to standard output)\n";
#ifndef KV_HAVE_PDF
  usage += "                               (missing from this build: it needs cairo)\n";
#endif
  return usage;
}

std::string PaperSizeSetting(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) continue;
    line = line.substr(start);
    return std::string(line.substr(0, line.find_first_of(" \t\r")));
  }
  return {};
}

int PdfCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
#ifdef KV_HAVE_PDF
  PdfOptions options;
  if (const auto message = ReadArguments(args, &options)) return Usage(err, *message);
  return MakePdf(options, out, err);
#else
  (void)args;
  (void)out;
  return Fail(err, "the pdf command is missing from this build (it needs cairo: libcairo2-dev)");
#endif
}

}  // namespace kv
