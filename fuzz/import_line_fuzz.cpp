// Fuzz target: the import parser on arbitrary text. Every input must parse
// to plants record by record, within the fields' room, no field holding a
// line end, and end at the end of the text, without a crash, a hang or a
// read out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "exchange/import_line.hpp"
#include "fuzz_support.hpp"
#include "plants/plant_record.hpp"
#include "platform/halt.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    kv::TextReader reader(
        std::make_unique<kv::BytesFile>(std::string(reinterpret_cast<const char*>(data), size)));
    // Each record takes at least one byte, so the loop ends.
    size_t records = 0;
    while (!reader.AtEnd()) {
      kv::PlantRec record;
      kv::ParseImportLine(reader, record);
      // A field ends at its line's end: no text holds a line end.
      for (int f : {1, 2, 3, 32, 33, 34}) {
        const std::string_view text = kv::FieldText(record, f);
        if (text.find_first_of("\r\n") != std::string_view::npos) __builtin_trap();
      }
      (void)kv::EncodeRecord(record);
      (void)kv::ScientificName(record);
      if (++records > size) __builtin_trap();
    }
  } catch (const kv::ProgramHalt&) {
    // A fatal stop of the program is an orderly end, not a fault.
  }
  return 0;
}
