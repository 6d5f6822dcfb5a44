// The find command of the companion tool: the plants of a set that meet
// every condition of the command line, written in the form asked for.
//
//   find SET [--where COND]... [--notes WORD...] [--name TEXT]
//            [--format table|csv|json|names] [--sort sci|common]
//
// Exit status as grep's: 0 when plants were found, 1 when none was, 2 for a
// command line that cannot be read or a set that cannot be searched.
#include <string>
#include <vector>

#include "exchange/export_file.hpp"
#include "plants/file_set.hpp"
#include "platform/cp437.hpp"
#include "search/plant_query.hpp"
#include "tools/argument_checks.hpp"
#include "tools/find_output.hpp"
#include "tools/util_command.hpp"

namespace kv {

namespace {

constexpr int kFound = 0;
constexpr int kNoneFound = 1;
constexpr int kFindTrouble = 2;

enum class Format { kTable, kCsv, kJson, kNames };

// Command-line text as the records hold it. False, with *error, for a
// character that the code page lacks or bytes that are not UTF-8.
bool ToCodePage(std::string_view option, std::string_view utf8, std::string* cp437,
                std::string* error) {
  Cp437Fault fault;
  std::optional<std::string> text = Utf8ToCp437(utf8, &fault);
  if (text) {
    *cp437 = std::move(*text);
    return true;
  }
  if (fault.kind == Cp437Fault::Kind::kInvalidUtf8) {
    *error = std::string(option) + ": the text is not UTF-8";
  } else {
    std::string shown;
    AppendUtf8(shown, fault.code_point);
    *error = std::string(option) + ": \"" + shown + "\" (" + CodePointName(fault.code_point) +
             ") is not in the PC character set (code page 437), so no plant holds it";
  }
  return false;
}

// The words of the --notes arguments: each argument split at its blanks.
void AddWords(std::string_view text, std::vector<std::string>* words) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t blank = text.find(' ', start);
    const size_t end = blank == std::string_view::npos ? text.size() : blank;
    if (end > start) words->emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

int FindCommand(const UtilContext& context, std::span<const std::string> args) {
  auto usage = [&](const std::string& message) {
    context.Usage(message);
    return kFindTrouble;
  };
  std::string set;
  PlantQuery query;
  std::vector<int> named_criteria;
  Format format = context.terminal.stdout_is_terminal ? Format::kTable : Format::kNames;
  PlantOrder order = PlantOrder::kScientific;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    std::string value;
    std::string error;
    if (IsOption(arg, "--where")) {
      if (!OptionValue(args, &i, "--where", &value)) return usage("--where needs LABEL=VALUE");
      PlantCondition condition;
      if (!ParseChoiceCondition(value, &condition, &error))
        return context.Tell(error, kFindTrouble);
      named_criteria.push_back(condition.field);
      query.conditions.push_back(std::move(condition));
    } else if (IsOption(arg, "--notes")) {
      std::vector<std::string> words;
      if (arg != "--notes") AddWords(arg.substr(8), &words);
      // The words run to the next option.
      while (i + 1 < args.size() && !args[i + 1].starts_with("--")) AddWords(args[++i], &words);
      if (words.empty()) return usage("--notes needs at least one WORD");
      for (std::string& word : words)
        if (!ToCodePage("--notes", word, &word, &error)) return context.Tell(error, kFindTrouble);
      query.conditions.push_back(NotesCondition(std::move(words)));
    } else if (IsOption(arg, "--name")) {
      if (!OptionValue(args, &i, "--name", &value)) return usage("--name needs TEXT");
      std::string text;
      if (!ToCodePage("--name", value, &text, &error)) return context.Tell(error, kFindTrouble);
      query.conditions.push_back(NameCondition(std::move(text)));
    } else if (IsOption(arg, "--format")) {
      if (!OptionValue(args, &i, "--format", &value))
        return usage("--format needs table, csv, json or names");
      if (value == "table") {
        format = Format::kTable;
      } else if (value == "csv") {
        format = Format::kCsv;
      } else if (value == "json") {
        format = Format::kJson;
      } else if (value == "names") {
        format = Format::kNames;
      } else {
        return usage("unknown format \"" + value + "\"; expected table, csv, json or names");
      }
    } else if (IsOption(arg, "--sort")) {
      if (!OptionValue(args, &i, "--sort", &value)) return usage("--sort needs sci or common");
      if (value == "sci") {
        order = PlantOrder::kScientific;
      } else if (value == "common") {
        order = PlantOrder::kCommon;
      } else {
        return usage("unknown order \"" + value + "\"; expected sci or common");
      }
    } else if (arg.starts_with("-")) {
      return usage("unknown option \"" + std::string(arg) + "\"");
    } else if (set.empty()) {
      set = SetName(arg);
    } else {
      return usage("find takes one SET; \"" + std::string(arg) +
                   "\" is no option (a value with blanks is quoted)");
    }
  }
  if (set.empty()) return usage("find needs SET");
  if (const std::string problem = CheckExistingSet(set, true, SetUse::kRead); !problem.empty())
    return context.Tell(problem, kFindTrouble);

  FileSet& fs = TheFileSet();
  if (!OpenSetForExport(set, context.report)) return context.Tell("nothing searched", kFindTrouble);
  const std::vector<FoundPlant> plants = FindPlants(fs, query, order);
  CloseSetFiles(fs);

  switch (format) {
    case Format::kTable:
      if (plants.empty()) {
        context.Tell("no plant of " + set + " meets every condition", kNoneFound);
      } else {
        WriteFoundTable(context.out, plants, named_criteria,
                        context.terminal.stdout_is_terminal ? context.terminal.columns : 0);
      }
      break;
    case Format::kCsv:
      WriteFoundCsv(context.out, plants);
      break;
    case Format::kJson:
      WriteFoundJson(context.out, plants);
      break;
    case Format::kNames:
      WriteFoundNames(context.out, plants);
      break;
  }
  context.out.flush();
  return plants.empty() ? kNoneFound : kFound;
}

}  // namespace kv
