// Fuzz target: a CSV plant list as the import reads it. Every input must be
// read row by row to its end without a crash, a hang or a read out of
// bounds, and every row taken as a plant must be one the set can hold: codes
// within their lists, at most five different uses, the names each edition
// needs. Text that converts from UTF-8 must convert back to itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "exchange/csv_import.hpp"
#include "fuzz_support.hpp"
#include "plant_layout.hpp"
#include "plants/choice_catalog.hpp"
#include "platform/cp437.hpp"
#include "platform/halt.hpp"

namespace {

void CheckPlant(const kv::PlantRec& rec) {
  using namespace kv;
  for (int f = kFirstCritField; f <= kLastCritField; ++f)
    if (FieldCode(rec, f) > ChoiceCatalog[static_cast<size_t>(ChoiceListOfField(f))].Count)
      __builtin_trap();
  for (int a = kFirstUseField; a <= kLastUseField; ++a) {
    if (FieldCode(rec, a) > ChoiceCatalog[kUsesCriterion].Count) __builtin_trap();
    for (int b = a + 1; b <= kLastUseField; ++b)
      if (FieldCode(rec, a) != 0 && FieldCode(rec, a) == FieldCode(rec, b)) __builtin_trap();
  }
  if (!RequiredNamesPresent(rec)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kv::BuildChoiceCatalog();
    return true;
  }();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<std::string> cp437 = kv::Utf8ToCp437(text)) {
    if (kv::Utf8ToCp437(kv::Cp437ToUtf8(*cp437)) != *cp437) __builtin_trap();
  }
  try {
    kv::TextReader reader(
        std::make_unique<kv::BytesFile>(std::string(reinterpret_cast<const char*>(data), size)));
    kv::CsvPlantReader plants(reader);
    size_t problems = 0;
    const kv::CsvProblemSink sink = [&](const kv::CsvProblem& p) {
      ++problems;
      (void)kv::DescribeCsvProblem(p);
    };
    if (plants.ReadHeader(sink)) {
      // Each row takes at least one byte, so the loop ends.
      size_t rows = 0;
      kv::PlantRec rec;
      for (;;) {
        const kv::CsvPlantReader::Row row = plants.Next(&rec, sink);
        if (row == kv::CsvPlantReader::Row::kEnd) break;
        if (row == kv::CsvPlantReader::Row::kPlant) CheckPlant(rec);
        if (++rows > size) __builtin_trap();
      }
    }
  } catch (const kv::ProgramHalt&) {
    // A fatal stop of the program is an orderly end, not a fault.
  }
  return 0;
}
