// What the commands of the companion tool share: the streams and the report
// they talk through, the way they name file sets, tell failures and count
// things. A command kept in a file of its own is reached through the
// dispatch in util_tool.cpp and gets a UtilContext.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "exchange/rebuild.hpp"
#include "tools/util_tool.hpp"

namespace kv {

struct UtilContext {
  std::ostream& out;
  std::ostream& err;
  TextReport& report;
  UtilTerminal terminal;

  // The message on err, after the tool's name; answers status.
  int Tell(const std::string& message, int status) const;
  // A failure: the message, then kExitFailure.
  int Fail(const std::string& message) const { return Tell(message, 1); }
  // A command line that cannot be read: the message and the usage, then
  // kUtilUsage.
  int Usage(const std::string& message) const;
};

// A file set named on the command line; named with its data extension it is
// the same set.
std::string SetName(std::string_view arg);
// Whether arg is option, alone or with its value joined to it by "="
// ("--form csv", "--form=csv").
bool IsOption(std::string_view arg, std::string_view option);
// The value of option, which args[*i] is (see IsOption): what follows its
// "=", or else the next argument, onto which *i then moves. False when the
// option is the last argument and has no value.
bool OptionValue(std::span<const std::string> args, size_t* i, std::string_view option,
                 std::string* value);
// "1 plant", "3 plants".
std::string Plural(int64_t n, std::string_view what);
// "25 plants filed, 2 duplicates removed (saved in plants/OAKS.DUP)", for
// the rebuild of set.
std::string RebuildSummary(const RebuildResult& r, std::string_view set);

// The failure after a rebuild that left in the set what it could not mend
// (its summary says what).
inline constexpr std::string_view kNotWhollyMended =
    "the indexes were built, but the set holds records that they leave out";

// The commands kept in files of their own.
int FindCommand(const UtilContext& context, std::span<const std::string> args);
int ImportCsvCommand(const UtilContext& context, const std::string& text, const std::string& set);

}  // namespace kv
