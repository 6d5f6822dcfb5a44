// The plant record as stored in a data file, and the map from the record
// form's 34 fields to the record.
//
// PlantRec itself and its byte layout belong to the edition (plant_layout.hpp
// in the edition folder); this unit turns a record into its stored bytes and
// back, and lets the form, the searches and the text exchange go through the
// record field by field without knowing which edition they run in:
//
//   field  1..3   the edition's name fields      FieldText / SetFieldText
//   field  4..26  criterion f - 3 (Crit)         FieldCode / SetFieldCode
//   field 27..31  use slot f - 26 (Uses)         FieldCode / SetFieldCode
//   field 32..34  note line f - 31 (Notes)       FieldText / SetFieldText
//
// Encoding is explicit and byte-exact: a record always gives the same bytes
// (the unused tail of every string is written as zeros), and a record of all
// zero bytes decodes to a new, empty record. Decoding treats the bytes as
// outside input: a length byte larger than its field is cut to the field.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "edition.hpp"
#include "plant_layout.hpp"

namespace kv {

// The record form's fields by number (form_layout.hpp places them).
inline constexpr int kFirstCritField = 4;
inline constexpr int kLastCritField = 26;
inline constexpr int kFirstUseField = 27;
inline constexpr int kLastUseField = 31;
inline constexpr int kFirstNoteField = 32;
inline constexpr int kLastNoteField = 34;

// The criterion held in the five use slots.
inline constexpr int kUsesCriterion = 24;

using RecordBytes = std::array<uint8_t, edition::RecordLength>;

RecordBytes EncodeRecord(const PlantRec& rec);
// Reads a stored record. Bytes missing at the end of a short buffer count as
// zeros; bytes after the record length are ignored.
PlantRec DecodeRecord(std::span<const uint8_t> bytes);

// Parts of a stored record read straight from its bytes (RecordLength of
// them), for scans that look at one part of every record: the status word
// (0 in a live record), and note line 0..2, cut to the line's size.
int16_t StoredStatus(std::span<const uint8_t> bytes);
std::string_view StoredNote(std::span<const uint8_t> bytes, int line);

// The text of a name field (1..3) or note line (32..34); empty for any other
// field.
std::string_view FieldText(const PlantRec& rec, int f);
// Room in characters of a text field; 0 for any other field.
int FieldCapacity(int f);
// Stores text in a name field or note line, cut to the field's capacity.
// Other fields are left alone.
void SetFieldText(PlantRec& rec, int f, std::string_view text);

// The scientific name as one text: KVW genus and species with a blank
// between, KVG the name as stored.
std::string ScientificName(const PlantRec& rec);

// Whether every name field that a stored record must fill
// (edition::kNameFieldRequired) is filled.
bool RequiredNamesPresent(const PlantRec& rec);

// The choice list of a coded field: f - 3 for criteria (4..26), 24 for use
// slots (27..31), 0 for any other field.
int ChoiceListOfField(int f);
// The code of a criterion or use field; 0 for any other field.
uint8_t FieldCode(const PlantRec& rec, int f);
// Stores the code of a criterion or use field. Other fields are left alone.
void SetFieldCode(PlantRec& rec, int f, uint8_t code);

}  // namespace kv
