/*
 * Writes the plants of a search to a stream in one of four forms. The table goes over its cells
 * twice, once to find the column widths and once to write them, while the other forms go out plant
 * by plant. Widths are counted in the record's own code page, where a byte is a column, and cells
 * turn to UTF-8 only after they have been measured and cut. The two JSON helpers append to a
 * string, which is written once its plant is complete.
 */
#include "tools/find_output.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "exchange/csv_form.hpp"
#include "plant_layout.hpp"
#include "plants/choice_catalog.hpp"
#include "platform/cp437.hpp"

namespace kv {

namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr int kGap = 2;

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// text (code page 437, one column a character) in width columns.
std::string Fitted(std::string_view text, int width, bool pad) {
  // With width 10, a text of 14 characters keeps its first 9 and the ellipsis takes the tenth
  // column. Padding is counted from the code page 437 length, since the UTF-8 form can have more
  // bytes than columns.
  std::string out;
  if (static_cast<int>(text.size()) > width) {
    out = Cp437ToUtf8(text.substr(0, static_cast<size_t>(std::max(width - 1, 0))));
    out += kEllipsis;
  } else {
    out = Cp437ToUtf8(text);
    if (pad) out.append(static_cast<size_t>(width) - text.size(), ' ');
  }
  return out;
}

void JsonString(std::string& out, std::string_view cp437) {
  out += '"';
  for (char c : Cp437ToUtf8(cp437)) {
    // The bytes of a multi-byte UTF-8 character are 0x80 or more. As a signed char they would be
    // negative and pass for control characters, so the test below uses the unsigned value.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

void JsonChoice(std::string& out, int k, int code) {
  out += "{\"code\": " + std::to_string(code) + ", \"text\": ";
  JsonString(out, WithoutTrailingBlanks(ChoiceText(k, code).view()));
  out += '}';
}

}  // namespace

void WriteFoundTable(std::ostream& out, std::span<const FoundPlant> plants,
                     std::span<const int> criteria, int columns) {
  std::vector<int> fields;
  for (int f = 1; f <= edition::SciNameFieldCount; ++f) fields.push_back(f);
  fields.push_back(edition::CommonNameField);
  // A criterion named in several conditions, or a name field among the criteria, still gets a
  // single column.
  for (int f : criteria)
    if (std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);

  std::vector<std::vector<std::string>> rows;
  rows.emplace_back();
  for (int f : fields) rows.back().emplace_back(edition::kFormLabels[static_cast<size_t>(f)]);
  for (const FoundPlant& plant : plants) {
    rows.emplace_back();
    for (int f : fields) rows.back().push_back(CsvCellText(plant.record, f));
  }
  std::vector<int> widths(fields.size(), 0);
  // The labels in row 0 are measured with the cells, so a column is at first never narrower than
  // its label.
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], static_cast<int>(row[i].size()));
  if (columns > 0) {
    // The widest column gives way, one character at a time, until the
    // table fits or every column is down to the floor.
    auto total = [&] {
      int sum = kGap * (static_cast<int>(widths.size()) - 1);
      for (int w : widths) sum += w;
      return sum;
    };
    // Widths 30, 20 and 10 with two gaps make 64; for 60 columns the first shrinks to 26 and the
    // others stay. Among equally wide columns the leftmost gives way first. A table still too wide
    // with its columns at the floor is written wider than the terminal.
    while (total() > columns) {
      const auto widest = std::max_element(widths.begin(), widths.end());
      if (*widest <= kNarrowestColumn) break;
      --*widest;
    }
  }
  auto write_row = [&](const std::vector<std::string>& row) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line.append(kGap, ' ');
      // The last column is not padded. When it is empty, the padding of the column before it would
      // end the line, so the blanks are trimmed afterwards.
      line += Fitted(row[i], widths[i], i + 1 < row.size());
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  };
  write_row(rows.front());
  std::vector<std::string> rule;
  for (int w : widths) rule.emplace_back(static_cast<size_t>(w), '-');
  write_row(rule);
  for (size_t r = 1; r < rows.size(); ++r) write_row(rows[r]);
}

void WriteFoundCsv(std::ostream& out, std::span<const FoundPlant> plants) {
  out << CsvHeader() << "\r\n";
  for (const FoundPlant& plant : plants) out << CsvRow(plant.record) << "\r\n";
}

void WriteFoundJson(std::ostream& out, std::span<const FoundPlant> plants) {
  out << "[";
  bool first = true;
  for (const FoundPlant& plant : plants) {
    // The separator goes in front of each object but the first, so no comma is left at the end;
    // without plants the output is just [] and a line end.
    std::string object = first ? "\n  {" : ",\n  {";
    first = false;
    bool first_key = true;
    for (int field : kCsvColumnFields) {
      if (!first_key) object += ", ";
      first_key = false;
      JsonString(object, edition::kFormLabels[static_cast<size_t>(field)]);
      object += ": ";
      if (field >= kFirstCritField && field <= kLastCritField) {
        JsonChoice(object, ChoiceListOfField(field), FieldCode(plant.record, field));
      } else if (field == kFirstUseField) {
        // One key stands for all the use slots. Slots with code 0 are passed over, so a plant
        // without uses gets an empty array.
        object += '[';
        bool first_use = true;
        for (int slot = kFirstUseField; slot <= kLastUseField; ++slot) {
          const int code = FieldCode(plant.record, slot);
          if (code == 0) continue;
          if (!first_use) object += ", ";
          first_use = false;
          JsonChoice(object, kUsesCriterion, code);
        }
        object += ']';
      } else {
        JsonString(object, FieldText(plant.record, field));
      }
    }
    object += '}';
    out << object;
  }
  out << (first ? "]\n" : "\n]\n");
}

void WriteFoundNames(std::ostream& out, std::span<const FoundPlant> plants) {
  for (const FoundPlant& plant : plants) out << Cp437ToUtf8(ScientificName(plant.record)) << '\n';
}

}  // namespace kv
