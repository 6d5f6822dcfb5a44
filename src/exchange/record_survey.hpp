// What each record of a data file holds, as the index rebuild files it and
// the set checker expects it filed.
//
// A record whose status word is not 0 is free. Of the others:
//   - a record whose scientific name and common name are both empty holds no
//     plant that a search could reach, so it is filed under no key; when
//     every byte after its status word is 0 as well it holds nothing at all
//     (a file grown with zeros, say) and the rebuild frees it, otherwise it
//     is left as it is and reported;
//   - every other record is a plant, filed under both its keys, unless
//     another plant of the same scientific-name key is kept instead: then it
//     is a duplicate, which the rebuild saves as a line of coded text before
//     it frees it.
//
// Which of the records of one scientific-name key is kept: the first intact
// one in record order, or the first of them when none is intact. A record is
// damaged when it bears a mark that the record form never writes:
//   - a criterion or use code beyond its choice list;
//   - a text whose length byte is larger than its field;
//   - a text that holds a control character (a byte below 32).
// So a record spoiled by a bad write never pushes out the intact plant whose
// name it happens to carry.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plants/plant_keys.hpp"
#include "plants/plant_record.hpp"

namespace kv {

// A code beyond its choice list: form field 4..26 (a criterion) or 27..31 (a
// use slot).
struct CodeOutOfRange {
  int field = 0;
  int code = 0;
};

// The codes of a stored record that lie beyond their lists, in field order.
std::vector<CodeOutOfRange> CodesOutOfRange(std::span<const uint8_t> bytes);
// In words: "criterion 3 (Mature Height) holds code 40, beyond its list (0 to
// 15)".
std::string DescribeCode(const CodeOutOfRange& code);

// The first mark of damage on a stored record, in words (a text's mark, or
// DescribeCode of the first code beyond its list); empty for an intact
// record.
std::string DamageOf(std::span<const uint8_t> bytes);

// Whether a record has neither a scientific name nor a common name.
bool HasNoNames(const PlantRec& rec);

enum class RecordKind : uint8_t {
  kUnread,     // not surveyed (the checker could not read it)
  kFree,       // status word not 0
  kPlant,      // filed under both keys
  kDuplicate,  // its scientific-name key belongs to a plant kept instead
  kNameless,   // no names, but bytes that are not 0
  kEmpty,      // status word 0 and every other byte 0
};

// The records of one scientific-name key, when there is more than one.
struct Collision {
  int16_t kept = 0;
  std::vector<int16_t> left_out;  // ascending
};

class RecordSurvey {
 public:
  // For a data file of record_count records, header included.
  explicit RecordSurvey(int record_count);

  // Takes record n (1 .. record_count - 1) in ascending order; bytes holds
  // at least the record length.
  void Take(int16_t n, std::span<const uint8_t> bytes);

  RecordKind kind(int16_t n) const { return kinds_[static_cast<size_t>(n)]; }
  // The keys of a plant or duplicate, cut to the index's key length.
  const IndexKey& sci_key(int16_t n) const { return sci_[static_cast<size_t>(n)]; }
  const IndexKey& com_key(int16_t n) const { return com_[static_cast<size_t>(n)]; }
  // Whether record n bears a mark of damage (plants and duplicates only).
  bool damaged(int16_t n) const { return damaged_[static_cast<size_t>(n)] != 0; }
  int record_count() const { return static_cast<int>(kinds_.size()); }

  // Records of each kind.
  int32_t count(RecordKind kind) const { return counts_[static_cast<size_t>(kind)]; }
  // Records whose status word is 0, whatever they hold.
  int32_t in_use() const;

  // The free records, ascending.
  std::vector<int16_t> FreeRecords() const;

  // Every scientific-name key held by more than one record, in the order of
  // the first record of each that is left out.
  std::vector<Collision> Collisions() const;

 private:
  std::vector<RecordKind> kinds_;
  std::vector<IndexKey> sci_;
  std::vector<IndexKey> com_;
  std::vector<uint8_t> damaged_;
  // A plant kept: its record number (0: an empty slot) and the top 16 bits
  // of its key's hash.
  struct KeptEntry {
    int16_t record = 0;
    uint16_t tag = 0;
  };
  static uint16_t TagOf(size_t hash) { return static_cast<uint16_t>(hash >> 48); }
  // The slot of kept_ that holds the plant kept under key (whose hash is
  // hash), or the empty slot where it belongs.
  size_t KeptSlot(std::string_view key, size_t hash) const;

  // The plants kept, one a scientific-name key, as an open-addressing table
  // at least twice as large as the file, found by the hash of the key and
  // compared with sci_: a few hundred kilobytes for the largest set, where a
  // map of keys would take megabytes.
  std::vector<KeptEntry> kept_;
  std::array<int32_t, 6> counts_{};
};

}  // namespace kv
