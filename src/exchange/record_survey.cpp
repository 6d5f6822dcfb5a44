/*
 * Sorts the records of a data file into free, plant, duplicate, nameless and empty, and decides
 * which record of a scientific-name key is kept. Callers feed stored records to Take in ascending
 * order; it decodes each one, makes its keys, tests it for damage and looks the key up in a hash
 * table of the plants kept so far. A later intact record can still displace a damaged one, so the
 * kinds, counts and collisions are final only after the last Take. The damage test exists twice,
 * as a quick yes or no and in words, and both must apply the same rules.
 */
#include "exchange/record_survey.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <unordered_map>

#include "plant_layout.hpp"
#include "store/byte_order.hpp"

namespace kv {

namespace {

// Where text field f (1..3, 32..34) stands in a stored record, and its room.
struct TextPlace {
  // Points at the length byte; the characters start one byte further on, and capacity does not
  // count the length byte.
  int offset;
  int capacity;
};

TextPlace TextPlaceOf(int f) {
  if (f <= 3)
    return {edition::NameFieldOffset[static_cast<size_t>(f)],
            edition::NameFieldSize[static_cast<size_t>(f)]};
  // Each note takes its length byte plus NoteSize characters, so the third starts 2 * (1 +
  // NoteSize) bytes after the first.
  return {edition::NotesOffset + (f - kFirstNoteField) * (1 + edition::NoteSize),
          edition::NoteSize};
}

constexpr int kTextFields[] = {1, 2, 3, kFirstNoteField, kFirstNoteField + 1, kLastNoteField};

// The highest code of field f's choice list.
constexpr int HighestCode(int f) {
  // Criterion fields start at 4 and their lists at 1, hence f - 3: field 6 uses list 3. The use
  // slots all share one list.
  return edition::kChoiceLists[static_cast<size_t>(f <= kLastCritField ? f - 3 : kUsesCriterion)]
      .Count;
}

// The offset of the code of field f (4..31).
constexpr int CodeOffset(int f) {
  return f <= kLastCritField ? edition::CritOffset + (f - kFirstCritField)
                             : edition::UsesOffset + (f - kFirstUseField);
}

// The highest code of each coded field, by field, worked out once: every
// record of a file is held against them.
constexpr std::array<uint8_t, kLastUseField + 1> kHighestCodes = [] {
  // Entries below kFirstCritField stay 0 and are not consulted, since the loops over codes start
  // at that field.
  std::array<uint8_t, kLastUseField + 1> codes{};
  for (int f = kFirstCritField; f <= kLastUseField; ++f)
    codes[static_cast<size_t>(f)] = static_cast<uint8_t>(HighestCode(f));
  return codes;
}();

// How a field is named in a message: "criterion 3 (Mature Height)", "use
// slot 2 (Landscape Use)", "Note 1".
std::string FieldName(int f) {
  if (f >= kFirstCritField && f <= kLastCritField)
    return "criterion " + std::to_string(f - 3) + " (" +
           std::string(edition::kFormLabels[static_cast<size_t>(f)]) + ")";
  if (f >= kFirstUseField && f <= kLastUseField)
    return "use slot " + std::to_string(f - kFirstUseField + 1) + " (" +
           std::string(edition::kFormLabels[kFirstUseField]) + ")";
  return "the field " + std::string(edition::kFormLabels[static_cast<size_t>(f)]);
}

// Whether the record bears any of DamageOf's marks; the same test without
// words, for every record of a file.
bool IsDamaged(std::span<const uint8_t> bytes) {
  for (int f : kTextFields) {
    const TextPlace place = TextPlaceOf(f);
    const int length = bytes[static_cast<size_t>(place.offset)];
    // Must come before the scan below: a length byte can say up to 255, which would carry the scan
    // past the field.
    if (length > place.capacity) return true;
    const uint8_t* text = bytes.data() + place.offset + 1;
    for (int i = 0; i < length; ++i)
      if (text[i] < 32) return true;
  }
  for (int f = kFirstCritField; f <= kLastUseField; ++f)
    if (bytes[static_cast<size_t>(CodeOffset(f))] > kHighestCodes[static_cast<size_t>(f)])
      return true;
  return false;
}

bool AllZeroAfterStatus(std::span<const uint8_t> bytes) {
  // Stops at RecordLength because the caller's buffer may be longer than the record, and what lies
  // behind it must not count.
  const auto record = bytes.subspan(2, edition::RecordLength - 2);
  return std::all_of(record.begin(), record.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

std::vector<CodeOutOfRange> CodesOutOfRange(std::span<const uint8_t> bytes) {
  std::vector<CodeOutOfRange> found;
  for (int f = kFirstCritField; f <= kLastUseField; ++f) {
    const int code = bytes[static_cast<size_t>(CodeOffset(f))];
    if (code > kHighestCodes[static_cast<size_t>(f)]) found.push_back({f, code});
  }
  return found;
}

// Looks at texts before codes, so a record with both kinds of damage is described by its text. An
// empty answer must go with IsDamaged being false.
std::string DamageOf(std::span<const uint8_t> bytes) {
  for (int f : kTextFields) {
    const TextPlace place = TextPlaceOf(f);
    const int length = bytes[static_cast<size_t>(place.offset)];
    if (length > place.capacity)
      return FieldName(f) + " has a length of " + std::to_string(length) + ", beyond its " +
             std::to_string(place.capacity) + " characters";
    const auto text =
        bytes.subspan(static_cast<size_t>(place.offset) + 1, static_cast<size_t>(length));
    if (std::any_of(text.begin(), text.end(), [](uint8_t b) { return b < 32; }))
      return FieldName(f) + " holds a control character";
  }
  const std::vector<CodeOutOfRange> codes = CodesOutOfRange(bytes);
  return codes.empty() ? std::string() : DescribeCode(codes.front());
}

std::string DescribeCode(const CodeOutOfRange& code) {
  return FieldName(code.field) + " holds code " + std::to_string(code.code) +
         ", beyond its list (0 to " + std::to_string(HighestCode(code.field)) + ")";
}

bool HasNoNames(const PlantRec& rec) {
  for (int f = 1; f <= edition::SciNameFieldCount; ++f)
    if (!FieldText(rec, f).empty()) return false;
  return FieldText(rec, edition::CommonNameField).empty();
}

// At least one entry is made, for the header. The table size is a power of two so that a mask can
// replace the modulo: 1,000 records give 2,048 slots. The other vectors take their size from
// kinds_, which must therefore stay declared first.
RecordSurvey::RecordSurvey(int record_count)
    : kinds_(static_cast<size_t>(std::max(record_count, 1)), RecordKind::kUnread),
      sci_(kinds_.size()),
      com_(kinds_.size()),
      damaged_(kinds_.size(), 0),
      kept_(std::bit_ceil(2 * kinds_.size())) {}

// Linear probing, wrapping at the table's end. It terminates because at least half the slots stay
// empty, and entries are never removed, so an empty slot proves the key absent.
size_t RecordSurvey::KeptSlot(std::string_view key, size_t hash) const {
  const uint16_t tag = TagOf(hash);
  const size_t mask = kept_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const KeptEntry entry = kept_[slot];
    if (entry.record == 0) return slot;
    // The tag spares most probes a look at a key far away in sci_.
    if (entry.tag == tag && sci_[static_cast<size_t>(entry.record)].view() == key) return slot;
  }
}

// Take each record once only, as every call adds to the counts. Number 0 is not allowed: in the
// table it means an empty slot.
void RecordSurvey::Take(int16_t n, std::span<const uint8_t> bytes) {
  const auto at = static_cast<size_t>(n);
  RecordKind kind = RecordKind::kFree;
  if (GetInt16LE(bytes.data()) == 0) {
    const PlantRec rec = DecodeRecord(bytes.first(edition::RecordLength));
    if (HasNoNames(rec)) {
      kind = AllZeroAfterStatus(bytes) ? RecordKind::kEmpty : RecordKind::kNameless;
    } else {
      sci_[at] = MakeSciKey(rec);
      com_[at] = MakeComKey(rec.CommonName.view());
      damaged_[at] = IsDamaged(bytes) ? 1 : 0;
      kind = RecordKind::kPlant;
      const size_t hash = std::hash<std::string_view>{}(sci_[at].view());
      KeptEntry& kept_entry = kept_[KeptSlot(sci_[at].view(), hash)];
      int16_t& kept = kept_entry.record;
      if (kept == 0) {
        kept_entry = {n, TagOf(hash)};
      } else {
        const auto before = static_cast<size_t>(kept);
        // With 3 damaged and 7 and 9 intact under one key, 7 displaces 3, then 9 becomes a
        // duplicate. If all are damaged, the first stays.
        if (damaged_[before] != 0 && damaged_[at] == 0) {
          // The intact record is kept; the damaged one gives way.
          kinds_[before] = RecordKind::kDuplicate;
          // The displaced record was counted as a plant in its own Take, so its count moves here;
          // record n is counted at the end.
          --counts_[static_cast<size_t>(RecordKind::kPlant)];
          ++counts_[static_cast<size_t>(RecordKind::kDuplicate)];
          // The tag stays valid, because both records have the same key and so the same hash.
          kept = n;
        } else {
          kind = RecordKind::kDuplicate;
        }
      }
    }
  }
  kinds_[at] = kind;
  ++counts_[static_cast<size_t>(kind)];
}

// Records never given to Take are in no count, so unread ones are missing from this sum.
int32_t RecordSurvey::in_use() const {
  return count(RecordKind::kPlant) + count(RecordKind::kDuplicate) + count(RecordKind::kNameless) +
         count(RecordKind::kEmpty);
}

std::vector<int16_t> RecordSurvey::FreeRecords() const {
  std::vector<int16_t> free_records;
  for (size_t r = 1; r < kinds_.size(); ++r)
    if (kinds_[r] == RecordKind::kFree) free_records.push_back(static_cast<int16_t>(r));
  return free_records;
}

std::vector<Collision> RecordSurvey::Collisions() const {
  std::vector<Collision> collisions;
  std::unordered_map<std::string_view, size_t> of_key;  // key -> its entry in collisions
  for (size_t r = 1; r < kinds_.size(); ++r) {
    if (kinds_[r] != RecordKind::kDuplicate) continue;
    const std::string_view key = sci_[r].view();
    // The new entry's index is the list's size before the push below. The map's views point into
    // sci_, which does not change here.
    auto [entry, first] = of_key.try_emplace(key, collisions.size());
    if (first)
      collisions.push_back({kept_[KeptSlot(key, std::hash<std::string_view>{}(key))].record, {}});
    collisions[entry->second].left_out.push_back(static_cast<int16_t>(r));
  }
  return collisions;
}

}  // namespace kv
