/*
 * Converts plants between PlantRec and the fixed-length stored record, and gives the form access
 * to a plant by field number. Encoding and decoding use the same edition offsets, so a change to
 * one must be matched in the other. The field functions sort a number into name, criterion, use or
 * note and turn it into an array index; a number of the wrong kind reads as empty or 0 and is
 * ignored when set.
 */
#include "plants/plant_record.hpp"

#include <algorithm>

#include "store/byte_order.hpp"

namespace kv {
namespace {

// The field ranges must match the array sizes, because the accessors below index the arrays with f
// minus the first field of its kind.
static_assert(edition::NoteCount == kLastNoteField - kFirstNoteField + 1);
static_assert(edition::UsesCount == kLastUseField - kFirstUseField + 1);
static_assert(edition::CritCount == kLastCritField - kFirstCritField + 1);

bool IsNameField(int f) { return f >= 1 && f <= 3; }
bool IsNoteField(int f) { return f >= kFirstNoteField && f <= kLastNoteField; }
bool IsCritField(int f) { return f >= kFirstCritField && f <= kLastCritField; }
bool IsUseField(int f) { return f >= kFirstUseField && f <= kLastUseField; }

// Lines count from 0, and each takes a length byte besides its characters.
int NoteOffset(int line) { return edition::NotesOffset + line * (1 + edition::NoteSize); }

// A string field: the length byte, then the characters, then zeros up to the
// field's capacity.
void PutString(RecordBytes& out, int offset, int capacity, std::string_view text) {
  // Text beyond the capacity is cut. The zeros after a shorter text are not written here; they are
  // there because EncodeRecord starts from a zeroed buffer.
  size_t n = std::min<size_t>(text.size(), capacity);
  out[offset] = static_cast<uint8_t>(n);
  std::copy_n(text.data(), n, out.begin() + offset + 1);
}

std::string_view GetString(const uint8_t* in, int offset, int capacity) {
  // The stored length is held to the capacity, so a length byte of 200 in a 15-character field
  // gives 15 characters and does not run into the next field.
  int n = std::min<int>(in[offset], capacity);
  return std::string_view(reinterpret_cast<const char*>(in) + offset + 1, n);
}

// Decodes a whole stored record.
PlantRec DecodeWhole(const uint8_t* in) {
  PlantRec rec;
  rec.Status = GetInt16LE(in + edition::StatusOffset);
  for (int i = 1; i <= 3; ++i) {
    SetNameField(rec, i, GetString(in, edition::NameFieldOffset[i], edition::NameFieldSize[i]));
  }
  // Codes are taken as stored, even those above their list's Count, so that ChoiceText can show
  // them as unknown.
  std::copy_n(in + edition::CritOffset, edition::CritCount, rec.Crit.begin());
  std::copy_n(in + edition::UsesOffset, edition::UsesCount, rec.Uses.begin());
  for (int line = 0; line < edition::NoteCount; ++line) {
    rec.Notes[line] = GetString(in, NoteOffset(line), edition::NoteSize);
  }
  return rec;
}

}  // namespace

RecordBytes EncodeRecord(const PlantRec& rec) {
  RecordBytes out{};
  PutInt16LE(out.data() + edition::StatusOffset, rec.Status);
  for (int i = 1; i <= 3; ++i) {
    PutString(out, edition::NameFieldOffset[i], edition::NameFieldSize[i], NameField(rec, i).text);
  }
  std::copy(rec.Crit.begin(), rec.Crit.end(), out.begin() + edition::CritOffset);
  std::copy(rec.Uses.begin(), rec.Uses.end(), out.begin() + edition::UsesOffset);
  for (int line = 0; line < edition::NoteCount; ++line) {
    PutString(out, NoteOffset(line), edition::NoteSize, rec.Notes[line].view());
  }
  return out;
}

PlantRec DecodeRecord(std::span<const uint8_t> bytes) {
  if (bytes.size() >= static_cast<size_t>(edition::RecordLength)) return DecodeWhole(bytes.data());
  // A short record is padded with zeros, so the fields it lacks decode as empty texts and code 0.
  RecordBytes in{};
  std::copy_n(bytes.begin(), bytes.size(), in.begin());
  return DecodeWhole(in.data());
}

// Reads the status without decoding the rest; bytes must reach past the two status bytes.
int16_t StoredStatus(std::span<const uint8_t> bytes) {
  return GetInt16LE(&bytes[edition::StatusOffset]);
}

// The result points into bytes and is valid only as long as they are unchanged.
std::string_view StoredNote(std::span<const uint8_t> bytes, int line) {
  return GetString(bytes.data(), NoteOffset(line), edition::NoteSize);
}

std::string_view FieldText(const PlantRec& rec, int f) {
  if (IsNameField(f)) return NameField(rec, f).text;
  if (IsNoteField(f)) return rec.Notes[f - kFirstNoteField].view();
  return {};
}

std::string ScientificName(const PlantRec& rec) {
  std::string name(FieldText(rec, 1));
  // With one scientific name field the loop does not run; with two, "Acer" and "rubrum" give "Acer
  // rubrum".
  for (int f = 2; f <= edition::SciNameFieldCount; ++f) {
    name += ' ';
    name += FieldText(rec, f);
  }
  return name;
}

bool RequiredNamesPresent(const PlantRec& rec) {
  for (int f = 1; f <= 3; ++f)
    if (edition::kNameFieldRequired[static_cast<size_t>(f)] && FieldText(rec, f).empty())
      return false;
  return true;
}

int FieldCapacity(int f) {
  if (IsNameField(f)) return edition::NameFieldSize[f];
  if (IsNoteField(f)) return edition::NoteSize;
  return 0;
}

void SetFieldText(PlantRec& rec, int f, std::string_view text) {
  if (IsNameField(f)) {
    SetNameField(rec, f, text);
  } else if (IsNoteField(f)) {
    rec.Notes[f - kFirstNoteField] = text;
  }
}

int ChoiceListOfField(int f) {
  // Field 4 is criterion 1 and field 26 criterion 23.
  if (IsCritField(f)) return f - 3;
  if (IsUseField(f)) return kUsesCriterion;
  return 0;
}

uint8_t FieldCode(const PlantRec& rec, int f) {
  if (IsCritField(f)) return rec.Crit[f - kFirstCritField];
  if (IsUseField(f)) return rec.Uses[f - kFirstUseField];
  return 0;
}

// The code is not checked against the field's list; ChoiceCodeOf yields only codes within it.
void SetFieldCode(PlantRec& rec, int f, uint8_t code) {
  if (IsCritField(f)) {
    rec.Crit[f - kFirstCritField] = code;
  } else if (IsUseField(f)) {
    rec.Uses[f - kFirstUseField] = code;
  }
}

}  // namespace kv
