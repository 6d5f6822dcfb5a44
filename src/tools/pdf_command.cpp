/*
 * Turns a saved printer stream into a PDF, in a file or on standard output. The arguments become a
 * PdfOptions, from which MakePdf opens the stream, gathers the face codes, paper and title, and
 * feeds the bytes in chunks to a PrintoutPdf. That object hands finished PDF bytes to a callback,
 * which passes them to an OutputFile or to the output stream. The order matters: the stream is
 * opened before the output is created, and Commit comes last, so a failure on the way leaves an
 * existing output file untouched.
 */
#include "tools/pdf_command.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "edition.hpp"
#include "platform/files.hpp"
#include "platform/halt.hpp"
#include "platform/services.hpp"
#include "shell/defaults_file.hpp"
#include "tools/util_command.hpp"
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

// The stream's name with .pdf in place of its extension.
std::string PdfNameFor(const std::string& stream) {
  // LPT1.PRN gives LPT1.pdf, and a name without an extension gets one added. A stream already
  // named .pdf gives its own name, which MakePdf then refuses.
  fs::path path(stream);
  path.replace_extension(".pdf");
  return path.string();
}

// "Arbolex (KVW) printout, 2024-05-17": the program and the day the PDF is made.
std::string DocumentTitle() {
  const std::time_t now = std::time(nullptr);
  // Stays empty when the local time cannot be had, so the title then ends after the comma. The ten
  // characters of a date and the null fit.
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
  // An empty setting or a paper unknown to PaperNamed ends in letter as well, without a message;
  // only --paper complains of an unknown name.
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
    // Reading may have filled some fields before it failed, so the whole set is put back to the
    // defaults.
    params = SystemParams{};
  }
  // BuildPrinterCodes takes no argument, so the parameters have to be in their global place before
  // it runs, and Derived is read only after it. The global parameters stay changed for the rest of
  // the run.
  Params() = params;
  BuildPrinterCodes();
  const DerivedParams& d = Derived();
  return FaceCodes{d.BoldOn.str(), d.BoldOff.str(), d.ItalicOn.str(), d.ItalicOff.str()};
}

// The PDF file: a replacement of the file of its name, written beside it and
// put in its place when complete (FileSystem::CreateReplacement), never an
// existing file written over or a link written through. Until then, and on
// every way out before, the old file stays as it was and nothing is left
// beside it.
class OutputFile {
 public:
  // False with a message when the file cannot be made.
  bool Open(const std::string& name, std::string* why) {
    name_ = name;
    FileSystem& files = *Services().files;
    // FindFiles is asked first because a link or a directory needs its own message. The result is
    // also used below, to tell a file that cannot be replaced from a directory that cannot be
    // written in.
    const std::vector<DirEntry> found = files.FindFiles(name);
    if (!found.empty() && found[0].Link) {
      *why = name + " is a symbolic link; nothing written";
      return false;
    }
    if (!found.empty() && (found[0].Attributes & attr::kDirectory) != 0) {
      *why = name + " is not a regular file; nothing written";
      return false;
    }
    const int rc = files.CreateReplacement(name, &file_);
    if (rc == io::kOk) return true;
    const fs::path path(name);
    // A bare file name has no parent path; the message then names the working directory as a dot.
    const std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
    const std::string words = LastSystemErrorText();
    if (rc == io::kLocked)
      *why = name + " is in use by another program; nothing written";
    else if (rc == io::kAccessDenied && !found.empty())
      *why = "cannot replace " + name + (words.empty() ? "" : ": " + words);
    else
      *why = "cannot write in " + dir + ": " + (words.empty() ? "not allowed" : words);
    return false;
  }

  bool Write(std::string_view bytes) {
    // The first failure is kept: later calls are turned away at once, so no bytes are written
    // after a gap.
    if (failed_ != io::kOk) return false;
    // Small pieces gather here until there are 64 KiB, then go to the file in one write. True can
    // therefore mean only that the bytes are buffered; a failure to write them may not show until
    // a later Write or Commit.
    buffer_ += bytes;
    return buffer_.size() < kWriteChunk || Flush();
  }

  // The complete file under its final name.
  bool Commit(std::string* why) {
    if (!Flush()) {
      *why = WriteError();
      return false;
    }
    // The result of closing counts like that of a write: the output is complete only when Close
    // has succeeded too. The handle is given up either way, so no Write or second Commit may
    // follow.
    failed_ = file_->Close();
    file_.reset();
    if (failed_ != io::kOk) {
      *why = WriteError();
      return false;
    }
    return true;
  }

  std::string WriteError() const {
    const std::string words = LastSystemErrorText();
    return "cannot write " + name_ + ": " + (words.empty() ? "input/output error" : words);
  }

 private:
  static constexpr size_t kWriteChunk = 64 * 1024;

  bool Flush() {
    if (failed_ == io::kOk && !buffer_.empty()) {
      failed_ = file_->WriteAt(offset_, buffer_.data(), buffer_.size());
      offset_ += static_cast<int64_t>(buffer_.size());
    }
    // The buffer is emptied after a failure too; its bytes are lost, but failed_ keeps the file
    // from being committed.
    buffer_.clear();
    return failed_ == io::kOk;
  }

  std::string name_;
  std::unique_ptr<BlockFile> file_;  // dropped before Commit: removed
  std::string buffer_;
  int64_t offset_ = 0;
  int failed_ = io::kOk;
};

struct PdfOptions {
  std::string stream{kDefaultStream};
  std::string output;  // empty: the stream's name with .pdf
  // No value means that --paper was not given, and MakePdf then asks the system's setting.
  std::optional<Paper> paper;
};

// The arguments; a message when they cannot be read.
std::optional<std::string> ReadArguments(std::span<const std::string> args, PdfOptions* options) {
  // Kept apart from options->stream, which already holds the default name and so cannot show
  // whether a name was given.
  bool have_stream = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string value;
    if (arg == "-o" || IsOption(arg, "--output")) {
      // OptionValue accepts --output= with an empty value. It is refused here, because an empty
      // output would later be taken as no output given.
      if (!OptionValue(args, &i, arg == "-o" ? "-o" : "--output", &value) || value.empty())
        return "-o needs OUT";
      options->output = value;
    } else if (IsOption(arg, "--paper")) {
      if (!OptionValue(args, &i, "--paper", &value)) return "--paper needs letter or a4";
      options->paper = PaperNamed(value);
      if (!options->paper) return "unknown paper \"" + value + "\"; letter or a4";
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

// Turns the class of an input error into a sentence. MakePdf also calls it with kReadError when
// the size or the bytes of an opened stream cannot be read, which gives the last, general
// sentence.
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
    // With an error code, equivalent answers false instead of throwing when the output does not
    // exist yet. It compares the files themselves, so another spelling of the path or a link to
    // the printout is recognised too.
    std::error_code ec;
    if (fs::equivalent(options.stream, output, ec))
      return Fail(err, output + " is the printout itself; give another name with -o");
  }

  std::unique_ptr<BlockFile> stream;
  if (const int r = Services().files->OpenFile(options.stream, OpenMode::kReadThroughLink, &stream);
      r != io::kOk)
    return Fail(err, OpenFailure(options.stream, r));
  // Taken once: bytes added to the printout while the command runs are not read.
  int64_t size = 0;
  if (stream->Size(&size) != io::kOk) return Fail(err, OpenFailure(options.stream, io::kReadError));

  PrintoutSettings settings;
  settings.codes = PrinterFaceCodes(err);
  settings.paper = options.paper ? *options.paper : SystemPaper();
  settings.title = DocumentTitle();
  settings.creator = UtilName();

  // Declared before pdf, whose callback writes into it. Locals are destroyed in reverse order, so
  // pdf goes first and the callback never refers to a file already gone.
  OutputFile file;
  std::string why;
  if (!to_standard_output && !file.Open(output, &why)) return Fail(err, why);
  // Tells the two reasons for a failed Feed or Finish apart: the bytes could not be written, or
  // pdf itself has an error to report.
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
  // A printout of 100000 bytes is fed as 65536 and then 34464. An empty one skips the loop and is
  // refused below for having no page.
  for (int64_t offset = 0; offset < size;) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(size - offset, kReadChunk));
    if (stream->ReadAt(offset, chunk.data(), n) != io::kOk)
      return Fail(err, OpenFailure(options.stream, io::kReadError));
    offset += static_cast<int64_t>(n);
    if (!pdf.Feed(std::string_view(chunk.data(), n))) return Fail(err, failure());
  }
  stream->Close();
  // Finish has to come before Commit, since it can still hand bytes to the callback.
  if (!pdf.Finish()) return Fail(err, failure());
  if (pdf.pages() == 0)
    return Fail(err, options.stream + ": nothing to print (no page in it); no PDF written");
  if (to_standard_output) {
    // The stream may have buffered the last bytes, so an error in writing them can first show
    // after the flush.
    out.flush();
    if (!out) return Fail(err, "cannot write to standard output");
  } else if (!file.Commit(&why)) {
    return Fail(err, why);
  }
  const SkipCounts& skipped = pdf.skipped();
  // The report goes to err even on success, because out may be carrying the PDF itself.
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

// The text "# size" followed by the line "  a4 # default" gives "a4": the first line is empty once
// its comment is cut, and the second loses its blanks and its comment.
std::string PaperSizeSetting(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a line end. Adding 1 to npos would wrap to 0 and give the same text
    // again, so a blank last line would loop forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    const size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos) continue;
    line = line.substr(start);
    // A carriage return counts as a blank, so lines that end in CR LF give the same word.
    return std::string(line.substr(0, line.find_first_of(" \t\r")));
  }
  return {};
}

// Arguments that cannot be read give the usage and kUtilUsage, while trouble in the work itself
// gives kExitFailure. A build without PDF support does not look at the arguments and always fails.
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
