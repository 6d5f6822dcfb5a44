/*
 * Runs one command of the tool on sets of plant files and turns its outcome into text and an exit
 * status. RunUtil puts the global state in order, lets Tool pick the command, and catches a
 * ProgramHalt raised on the way. Most commands go the same way: read the arguments, check the
 * files, call the engine, print a summary on out, then report on err what went wrong. TextReport
 * draws progress and alerts on err meanwhile. The helpers at the top are shared with commands kept
 * elsewhere.
 */
#include "tools/util_tool.hpp"

#include <cctype>
#include <vector>

#include "catalog_texts.hpp"
#include "edition.hpp"
#include "exchange/csv_import.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange/merge.hpp"
#include "exchange/rebuild.hpp"
#include "exchange/set_check.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "platform/dos_names.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "store/index_file.hpp"
#include "tools/argument_checks.hpp"
#include "tools/pdf_command.hpp"
#include "tools/util_command.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"

namespace kv {

// The extension is matched in either case and cut once. An argument that is nothing but the
// extension is left as it is, so cutting never makes an empty name.
std::string SetName(std::string_view arg) {
  const std::string_view ext = edition::DataExt;
  if (arg.size() > ext.size() && EqualIgnoringCase(arg.substr(arg.size() - ext.size()), ext))
    arg.remove_suffix(ext.size());
  return std::string(arg);
}

bool IsOption(std::string_view arg, std::string_view option) {
  // The character after the name decides: --form and --form=csv match --form, but --formal does
  // not. An argument that starts with the option and differs in size is longer, so that character
  // exists.
  return arg.starts_with(option) && (arg.size() == option.size() || arg[option.size()] == '=');
}

// Call it only for an argument that IsOption has matched; otherwise the cut after the "=" makes no
// sense. The joined form with nothing after the "=" gives an empty value and true, so a caller
// that needs a value has to test for that.
bool OptionValue(std::span<const std::string> args, size_t* i, std::string_view option,
                 std::string* value) {
  const std::string_view arg = args[*i];
  if (arg == option) {
    // Here *i has not moved. Otherwise the next argument is taken whatever it looks like, even
    // when it starts with a dash.
    if (*i + 1 == args.size()) return false;
    *value = args[++*i];
    return true;
  }
  *value = std::string(arg.substr(option.size() + 1));
  return true;
}

std::string Plural(int64_t n, std::string_view what) {
  // Only an s is added, so what has to be a noun with a regular plural. Zero takes the plural: "0
  // plants".
  return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

// Puts together one line from the counts and leaves out what did not happen. With 40 keys added, 1
// nameless record and a rebuilt chain it reads "40 plants filed, 1 record without names left out
// of the indexes, free chain rebuilt".
std::string RebuildSummary(const RebuildResult& r, std::string_view set) {
  std::string text = Plural(r.keys_added, "plant") + " filed";
  if (r.duplicates > 0 && r.duplicates_saved)
    text += ", " + Plural(r.duplicates, "duplicate") + " removed (saved in " +
            DuplicatesFileName(set) + ")";
  else if (r.duplicates > 0)
    text += ", " + Plural(r.duplicates, "duplicate") + " left in the data file (" +
            DuplicatesFileName(set) + " could not be written)";
  if (r.nameless > 0)
    text += ", " + Plural(r.nameless, "record") + " without names left out of the indexes";
  if (r.empty_freed > 0) text += ", " + Plural(r.empty_freed, "empty record") + " freed";
  if (r.partial_bytes > 0)
    text += ", the part of a record at the end of the data file (" +
            Plural(r.partial_bytes, "byte") + ") " +
            (r.partial_completed ? "completed with zeros" : "left as it is");
  if (r.chain_rebuilt) text += ", free chain rebuilt";
  return text;
}

// Handing the status back lets a command print its message and end in one return statement.
int UtilContext::Tell(const std::string& message, int status) const {
  err << UtilName() << ": " << message << "\n";
  return status;
}

int UtilContext::Usage(const std::string& message) const {
  err << UtilName() << ": " << message << "\n" << UtilUsage();
  return kUtilUsage;
}

namespace {

// The bar's length in characters; one # stands for 2.5 percent.
constexpr int kBarWidth = 40;

class Tool {
 public:
  // The context refers to this object's own report_, so commands in other files share its progress
  // line and alerts. The streams are held by reference and have to outlive the Tool.
  Tool(std::ostream& out, std::ostream& err, bool bar, const UtilTerminal& terminal)
      : out_(out), err_(err), report_(err, bar), context_{out, err, report_, terminal} {}

  int Run(std::span<const std::string> args);

 private:
  int Fail(const std::string& message) { return context_.Fail(message); }
  int Usage(const std::string& message) { return context_.Usage(message); }
  // An argument found wanting before any work: the sentence that says why.
  // A new set never replaces an existing one, as the menus' prompt refuses.
  bool Refuse(const std::string& problem) {
    // An empty sentence means that the check found nothing wrong. Callers join several calls with
    // ||, so the first problem is told and the later checks are not made.
    if (problem.empty()) return false;
    Fail(problem);
    return true;
  }

  int Import(std::span<const std::string> args);
  int Export(std::span<const std::string> args);
  int Merge(std::span<const std::string> args);
  int Rebuild(std::span<const std::string> args);
  int Info(std::span<const std::string> args);
  int Check(std::span<const std::string> args);

  std::ostream& out_;
  std::ostream& err_;
  TextReport report_;
  UtilContext context_;
};

// Each command gets the arguments after its name and checks their number and form itself. What it
// returns is the exit status of the tool.
int Tool::Run(std::span<const std::string> args) {
  if (args.empty()) return Usage("no command given");
  const std::string& command = args[0];
  const auto rest = args.subspan(1);
  if (command == "--help" || command == "-h" || command == "help") {
    out_ << UtilUsage();
    return kExitOk;
  }
  // Help is looked for among all the arguments before a command is chosen, so it is shown even
  // after an unknown command or in the place of an option's value, and no work is started.
  for (const std::string& arg : rest) {
    if (arg == "--help" || arg == "-h") {
      out_ << UtilUsage();
      return kExitOk;
    }
  }
  if (command == "import") return Import(rest);
  if (command == "export") return Export(rest);
  if (command == "merge") return Merge(rest);
  if (command == "rebuild") return Rebuild(rest);
  if (command == "info") return Info(rest);
  if (command == "check") return Check(rest);
  if (command == "pdf") return PdfCommand(rest, out_, err_);
  if (command == "find") return FindCommand(context_, rest);
  return Usage("unknown command \"" + command + "\"");
}

int Tool::Import(std::span<const std::string> args) {
  if (args.size() != 2) return Usage("import needs TEXT and SET");
  const std::string& text = args[0];
  const std::string set = SetName(args[1]);
  if (Refuse(CheckTextToRead(text)) || Refuse(CheckNewSet(set))) return kExitFailure;
  // The CSV form has a command of its own, with its own messages; what follows is for
  // tab-delimited text only. Both checks above hold for either form.
  if (IsCsvFileName(text)) return ImportCsvCommand(context_, text, set);
  const ImportResult r = ImportSet(set, text, report_);
  // A text that cannot be read, or a data file that cannot be made, leaves
  // nothing behind: the import may simply be run again.
  if (r.failure == kAlertProblemsOpeningImport)
    return Fail("the text file could not be read; nothing imported");
  if (r.failure != 0) return Fail("nothing imported");
  // The summary is printed before the failures below are looked at, because the set now exists and
  // its counts are of use even when the import is incomplete.
  out_ << set << ": " << Plural(r.stored, "plant") << " read from " << text << "; "
       << RebuildSummary(r.rebuild, set) << "\n";
  // From here the set stays on disk and only the status tells of trouble. The tests go from the
  // gravest to the least, and just the first that applies is reported.
  if (r.rebuild.failure != 0) return Fail("the indexes could not be built");
  if (RebuildLeftDamage(r.rebuild)) return Fail(std::string(kNotWhollyMended));
  if (r.bad_lines > 0) return Fail(Plural(r.bad_lines, "plant") + " imported incomplete");
  if (r.left_out > 0) return Fail(Plural(r.left_out, "plant") + " left out");
  return kExitOk;
}

int Tool::Export(std::span<const std::string> args) {
  std::string set;
  ExportForm form = ExportForm::kCoded;
  bool force = false;
  // Options and SET may come in any order, and of several --form options the last counts. --force
  // and SET end their turn with continue, so only a --form value reaches the comparisons at the
  // end of the loop.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string value;
    if (arg == "--force") {
      force = true;
      continue;
    }
    if (IsOption(arg, "--form")) {
      if (!OptionValue(args, &i, "--form", &value))
        return Usage("--form needs coded, full, names or csv");
    } else if (arg.starts_with("-")) {
      return Usage("unknown option \"" + std::string(arg) + "\"");
    } else if (set.empty()) {
      set = SetName(arg);
      continue;
    } else {
      return Usage("export takes one SET");
    }
    // The forms are matched exactly, in small letters. An empty value from --form= matches none of
    // them and is refused as unknown.
    if (value == "coded") {
      form = ExportForm::kCoded;
    } else if (value == "full") {
      form = ExportForm::kDescriptive;
    } else if (value == "names") {
      form = ExportForm::kNamesOnly;
    } else if (value == "csv") {
      form = ExportForm::kCsv;
    } else {
      return Usage("unknown form \"" + value + "\"");
    }
  }
  if (set.empty()) return Usage("export needs SET");
  // A text of that name, in any case, may be the very one the set came
  // from: it is replaced only when asked.
  if (Refuse(CheckExistingSet(set, true, SetUse::kRead)) ||
      Refuse(CheckTextToWrite(ExportFileName(set, form), force)))
    return kExitFailure;
  const ExportResult r = ExportSet(set, form, report_);
  // Taken before the general failure because this one has counts to explain it and a remedy to
  // name. With 3 missing and 1 doubled the reason reads "3 plants of the data file not reached, 1
  // plant reached twice".
  if (r.failure == kAlertIndexesDamaged) {
    std::string why;
    if (r.missing > 0) why = Plural(r.missing, "plant") + " of the data file not reached";
    if (r.doubled > 0)
      why += (why.empty() ? "" : ", ") + Plural(r.doubled, "plant") + " reached twice";
    return Fail("the scientific-name index does not lead to every plant once (" + why +
                "); nothing exported; " + UtilName() + " rebuild " + set + " mends the index");
  }
  if (r.failure != 0) return Fail("nothing exported");
  out_ << ExportFileName(set, form) << ": " << Plural(r.written, "plant") << " written\n";
  return kExitOk;
}

int Tool::Merge(std::span<const std::string> args) {
  if (args.size() < 2) return Usage("merge needs NEW and at least one OLD");
  const std::string set = SetName(args[0]);
  // The names are collected first so that all the old sets can be checked before MergeSets starts;
  // a wrong last name then stops the command before any plant is copied.
  std::vector<std::string> olds;
  for (const std::string& arg : args.subspan(1)) olds.push_back(SetName(arg));
  if (Refuse(CheckNewSet(set))) return kExitFailure;
  for (const std::string& old : olds)
    if (Refuse(CheckExistingSet(old, false, SetUse::kChange))) return kExitFailure;
  const MergeResult r = MergeSets(set, olds, report_);
  // Both are tested: a merge that reports no failure but created no set has merged nothing either.
  if (r.failure != 0 || !r.created) return Fail("nothing merged");
  out_ << set << ": " << Plural(r.copied, "plant") << " copied from "
       << Plural(r.merged_sets, "set") << "; " << RebuildSummary(r.rebuild, set) << "\n";
  if (r.rebuild.failure != 0) return Fail("the indexes could not be built");
  if (RebuildLeftDamage(r.rebuild)) return Fail(std::string(kNotWhollyMended));
  // Sets that were refused do not undo the merge of the others: the new set stays, and the status
  // is that of a failure.
  if (r.refused_sets > 0) return Fail(Plural(r.refused_sets, "set") + " not merged");
  if (r.left_out > 0) return Fail(Plural(r.left_out, "plant") + " left out");
  return kExitOk;
}

int Tool::Rebuild(std::span<const std::string> args) {
  if (args.size() != 1) return Usage("rebuild needs SET");
  const std::string set = SetName(args[0]);
  // The indexes about to be replaced are checked too, but only when the set itself has passed.
  if (Refuse(CheckExistingSet(set, false, SetUse::kChange)) || Refuse(CheckIndexesToReplace(set)))
    return kExitFailure;
  const RebuildResult r = RebuildIndexes(set, report_);
  if (r.failure != 0) return Fail("nothing rebuilt");
  out_ << set << ": " << RebuildSummary(r, set) << "\n";
  // The indexes are in place at this point; the failure is for records that had to stay outside
  // them, as the summary just printed tells.
  if (RebuildLeftDamage(r)) return Fail(std::string(kNotWhollyMended));
  return kExitOk;
}

int Tool::Info(std::span<const std::string> args) {
  if (args.size() != 1) return Usage("info needs SET");
  const std::string set = SetName(args[0]);
  if (Refuse(CheckExistingSet(set, false, SetUse::kRead))) return kExitFailure;
  // Info only reads: it works on a set that may not be written.
  DataFile data;
  OpenDataFile(data, DataFileName(set), edition::RecordLength, OpenMode::kReadOnly);
  // The outcome of OpenDataFile is found in LastOpOK, so it is tested at once, before another
  // operation can change it.
  if (!LastOpOK) return Fail(std::string(AlertTable[SetFileAlert(kAlertOpenDataFile)].Text.view()));
  // A damaged header's free count would give counts below 0 or above the
  // total.
  const bool counts = FreeCountPossible(data);
  const std::string unknown = "? (the header is damaged)";
  // RecordCount is one more than the total shown. With 101 and 90 live records, 90 are active, 10
  // inactive and 100 in total, so the first two add up to the third.
  out_ << "File set: " << set << "\n"
       << "Edition: " << edition::ShortName << " " << edition::Version << "\n"
       << "Active records: " << (counts ? std::to_string(LiveRecordCount(data)) : unknown) << "\n"
       << "Inactive records: "
       << (counts ? std::to_string(RecordCount(data) - LiveRecordCount(data) - 1) : unknown) << "\n"
       << "Total records: " << RecordCount(data) - 1 << "\n";
  const int16_t free_count = data.FreeCount;
  data.file->Close();
  data.file.reset();
  // Present means here that the index could be opened; nothing in it is read. A missing index is
  // only shown and does not change the exit status.
  for (const std::string& index : {SciIndexName(set), ComIndexName(set)}) {
    std::unique_ptr<BlockFile> file;
    const bool present = Services().files->OpenFile(index, OpenMode::kReadOnly, &file) == io::kOk;
    if (present) file->Close();
    out_ << "Index " << index << ": " << (present ? "present" : "missing") << "\n";
  }
  // Reported last, so that the lines above are printed even for a damaged header.
  if (!counts)
    return Fail("the header of " + DataFileName(set) + " counts " + std::to_string(free_count) +
                " free records of " + Plural(RecordCount(data) - 1, "record") + "; " + UtilName() +
                " rebuild " + set + " mends it");
  return kExitOk;
}

// Unlike the other commands on a set, it makes no check beforehand: a set that is missing or in
// use comes back from CheckSet as a problem and a reason to stop.
int Tool::Check(std::span<const std::string> args) {
  if (args.size() != 1) return Usage("check needs SET");
  const std::string set = SetName(args[0]);
  const SetCheckResult r = CheckSet(set, context_.terminal.utf8);
  if (r.problems.empty()) {
    out_ << set << ": sound\n";
    return kExitOk;
  }
  // The problems go to out, where they can be saved or piped, and the verdict goes to err.
  for (const std::string& line : r.problems) out_ << line << "\n";
  // After an early stop, advice on a rebuild would have nothing to rest on, so these two cases end
  // before the problems are counted.
  if (r.stop == SetCheckStop::kFileHeld) return Fail("the set could not be checked");
  if (r.stop == SetCheckStop::kNoDataFile) return Fail("no such file set");
  const auto total = static_cast<int32_t>(r.problems.size());
  const std::string found = Plural(total, "problem") + " found; ";
  const std::string rebuild = "rebuilding the indexes (" + UtilName() + " rebuild " + set + ")";
  // There is at least one problem here, so none unmended and all unmended cannot be the same case.
  // With 5 problems of which 2 are not mended, the last sentence applies: "mends all but 2 of
  // them".
  if (r.not_mended == 0) return Fail(found + rebuild + " repairs the set");
  if (r.not_mended == total)
    return Fail(found + "a rebuild does not mend " + (total == 1 ? "it" : "them"));
  return Fail(found + rebuild + " mends all but " + std::to_string(r.not_mended) + " of them");
}

}  // namespace

void TextReport::BeginProgress(std::string_view title) {
  title_ = std::string(title);
  // -1 stands for no bar on the line. No real percentage equals it, so the first call of Progress
  // draws even at 0.
  shown_ = -1;
}

// Redraws only when the whole percentage has changed, so it may be called for each record without
// flooding the terminal. A total of zero or less is ignored, which also keeps the division from
// failing.
void TextReport::Progress(int32_t current, int32_t total) {
  if (!bar_ || total <= 0) return;
  // Multiplied in 64 bits, since current times 100 passes the 32-bit range from 21474837 on.
  const int percent = static_cast<int>(static_cast<int64_t>(current) * 100 / total);
  if (percent == shown_) return;
  shown_ = percent;
  // Rounded down: 37 percent fills 14 of the 40 places, and only 100 percent fills them all.
  const int filled = percent * kBarWidth / 100;
  // The carriage return goes back to the start of the line, so each bar is drawn over the last.
  // The line is left open, and whoever writes next has to end it.
  err_ << "\r" << title_ << " [" << std::string(static_cast<size_t>(filled), '#')
       << std::string(static_cast<size_t>(kBarWidth - filled), ' ') << "] " << percent << "%"
       << std::flush;
}

void TextReport::EndProgress() {
  // A line end is due only when a bar was drawn; work without progress leaves no blank line.
  if (bar_ && shown_ >= 0) err_ << "\n";
  shown_ = -1;
}

void TextReport::Alert(const AlertEntry& entry) {
  // Ends an open bar line so that the message starts on a line of its own. With shown_ back at -1,
  // the next Progress draws the bar again below it, even at the same percentage.
  if (bar_ && shown_ >= 0) {
    err_ << "\n";
    shown_ = -1;
  }
  ++alerts_;
  err_ << UtilName() << ": " << entry.Text.view() << "\n";
}

std::string UtilName() {
  std::string name(edition::ShortName);
  // tolower is defined only for values of unsigned char and EOF, hence the cast before the call.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + "-util";
}

// The whole help text, built anew at each call because names, extension and example come from the
// edition. It goes to out when asked for and to err after a command line that cannot be read. A
// change to a command's options has to be made here too, except for pdf, which brings its own
// lines.
std::string UtilUsage() {
  const std::string n = UtilName();
  const std::string ext(edition::DataExt);
  return "usage: " + n + " COMMAND ARGUMENTS\n" + "File sets of " + std::string(edition::FullName) +
         " (" + std::string(edition::ShortName) +
         ") from the command line. A SET is named without extension,\n"
         "with its directory in front (plants/OAKS for plants/OAKS" +
         ext +
         " and its indexes).\n\n"
         "  import TEXT SET              build the new SET from coded tab-delimited TEXT, or\n"
         "                               from a TEXT named *.csv in the CSV form, which is\n"
         "                               checked whole first: each problem is listed and\n"
         "                               nothing is made while there is any\n"
         "  export SET [--form FORM] [--force]\n"
         "                               write SET.txt; FORM is coded (the default), full\n"
         "                               (descriptive texts) or names; csv writes SET.csv\n"
         "                               for spreadsheets (UTF-8, a header row of labels);\n"
         "                               an existing SET.txt (SET.csv) is replaced only\n"
         "                               with --force\n"
         "  merge NEW OLD...             build the new set NEW from the plants of the OLD sets\n"
         "  rebuild SET                  build both indexes of SET again from its data file\n"
         "  info SET                     show the record counts of SET\n"
         "  check SET                    verify the whole of SET; each problem is listed\n"
         "  find SET [CONDITION]... [--format table|csv|json|names] [--sort sci|common]\n"
         "                               list the plants of SET that meet every CONDITION:\n"
         "      --where 'LABEL=VALUE[,VALUE]...'    one of the values (FROM..TO: a range\n"
         "                                          of the list; for the uses, any use)\n"
         "      --where 'LABEL!=VALUE[,VALUE]...'   none of them\n"
         "      --notes WORD...                     every word in the notes\n"
         "      --name TEXT                         TEXT in the scientific or common name\n"
         "                               LABEL is a criterion's label, VALUE a choice or its\n"
         "                               code; a unique prefix of either, or of one of its\n"
         "                               words, is enough (zone, flower c). The table is the\n"
         "                               format on a terminal, names elsewhere.\n" +
         PdfUsage() +
         "  --help                       show this text\n\n"
         "Example, " +
         std::string(edition::kFindExampleQuestion) + ":\n  " + n + " " +
         std::string(edition::kFindExampleCommand) +
         "\n\n"
         "Exit status: 0 on success, 1 after a failure (with a message), 2 for a command\n"
         "line that cannot be read. find: 0 when plants were found, 1 when none was, 2\n"
         "for a command line that cannot be read or a set that cannot be searched.\n";
}

int RunUtil(std::span<const std::string> args, std::ostream& out, std::ostream& err,
            bool progress_bar, const UtilTerminal& terminal) {
  // The commands read global parameters and text tables, so these are reset and built before a
  // Tool exists. It also lets RunUtil be called again in one process without traces of an earlier
  // run.
  ResetFileEngine();
  ResetParams();
  BuildCatalogs();
  BuildChoiceCatalog();
  ClearHaltReport();
  Tool tool(out, err, progress_bar, terminal);
  try {
    // Only ProgramHalt is caught; an exception of another kind goes on to the caller.
    return tool.Run(args);
  } catch (const ProgramHalt& halt) {
    err << HaltReport();
    // After the engine's report of an I/O error, the system's own words.
    if (!HaltSystemWords().empty()) err << HaltSystemWords() << "\n";
    // The handles of the file set may still hold files: give them up
    // without writing anything more.
    FileSet& fs = TheFileSet();
    fs.Data.file.reset();
    fs.SciIndex.pages.file.reset();
    fs.ComIndex.pages.file.reset();
    // The pages held in memory belong to the files just given up, so they are dropped with them.
    ResetPageCache();
    // A halt cut the command short, so it must not pass for success even when it carries the
    // status of one.
    return halt.status == kExitOk ? kExitFailure : halt.status;
  }
}

}  // namespace kv
