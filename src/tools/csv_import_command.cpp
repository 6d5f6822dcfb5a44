// The companion tool's import of a CSV file (a name ending in .csv): every
// problem of the file listed on standard error with its line and column, and
// nothing created while there is any.
#include <string>

#include "exchange/csv_import.hpp"
#include "platform/halt.hpp"
#include "tools/util_command.hpp"

namespace kv {

int ImportCsvCommand(const UtilContext& context, const std::string& text, const std::string& set) {
  const CsvImportResult r = ImportCsvSet(set, text, context.report, [&](const CsvProblem& p) {
    context.err << text << ": " << DescribeCsvProblem(p) << "\n";
  });
  if (r.problems > 0)
    return context.Fail(Plural(r.problems, "problem") + " in " + text + "; nothing imported");
  if (!r.created) return context.Fail("nothing imported");
  const ImportResult& i = r.import;
  context.out << set << ": " << Plural(i.stored, "plant") << " read from " << text << "; "
              << RebuildSummary(i.rebuild, set) << "\n";
  if (i.failure != 0) return context.Fail("the text file could not be read; the set is empty");
  if (i.rebuild.failure != 0) return context.Fail("the indexes could not be built");
  if (RebuildLeftDamage(i.rebuild)) return context.Fail(std::string(kNotWhollyMended));
  if (i.bad_lines > 0)
    return context.Fail(Plural(i.bad_lines, "plant") + " changed in " + text +
                        " while it was read, left out");
  if (i.left_out > 0) return context.Fail(Plural(i.left_out, "plant") + " left out");
  return kExitOk;
}

}  // namespace kv
