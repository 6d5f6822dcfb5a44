#include "exchange/import_line.hpp"

#include "plant_layout.hpp"

namespace kv {

std::optional<int16_t> ImportNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  if (i == field.size()) return std::nullopt;
  int32_t value = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return std::nullopt;
    value = value * 10 + (field[i] - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

ImportLineResult ParseImportLine(TextReader& f, PlantRec& record) {
  ImportLineResult result;
  record = PlantRec{};
  // Once the line has ended, the fields it lacks are empty. One text for
  // every field of the line, so that no field costs memory of its own.
  bool line_goes_on = true;
  std::string text;
  auto next = [&]() -> const std::string& {
    text.clear();
    if (line_goes_on) line_goes_on = f.ReadLineField('\t', &text, kMaxTabField);
    return text;
  };
  for (int field = 1; field <= 3; ++field) SetFieldText(record, field, next());
  for (int k = 1; k <= edition::CritCount; ++k) {
    const std::optional<int16_t> value = ImportNumber(next());
    if (!value) {
      result.ok = false;
      f.NextLine();
      return result;
    }
    const int field = 3 + k;
    // The edition's lists are the catalog's, and need no start-up.
    const int count = edition::kChoiceLists[static_cast<size_t>(ChoiceListOfField(field))].Count;
    SetFieldCode(record, field, *value >= 0 && *value <= count ? static_cast<uint8_t>(*value) : 0);
  }
  for (int slot = 1; slot <= edition::UsesCount; ++slot) {
    const std::optional<int16_t> value = ImportNumber(next());
    SetFieldCode(record, 26 + slot, value ? static_cast<uint8_t>(*value & 0xFF) : 0);
  }
  SetFieldText(record, 32, next());
  SetFieldText(record, 33, next());
  // Note 3 is the rest of the line, tabs and all; the line end goes with it.
  text.clear();
  if (line_goes_on) f.ReadRestOfLine(&text, static_cast<size_t>(edition::NoteSize));
  f.NextLine();
  SetFieldText(record, 34, text);
  return result;
}

}  // namespace kv
