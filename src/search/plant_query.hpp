// Plant queries: the conditions by which the companion tool's find selects
// plants, each a test of one plant, all of them combined with AND.
//
// A choice condition names a criterion by its form label and lists values:
//
//   LABEL=VALUE[,VALUE]...    the plant's choice is one of the values
//   LABEL!=VALUE[,VALUE]...   it is none of them
//
// A value is a choice text, its code in digits, or FROM..TO: every choice
// from FROM to TO in the list's order (the order of heights, zones and bloom
// times), either end left out meaning the first or the last choice. For the
// uses, a plant's choices are the codes of its used slots ("No Choice" when
// it has none): = asks that one of them is listed, != that none of them is.
//
// Labels and choice texts are compared in MatchForm (case and runs of
// blanks aside). A text that is a label or choice exactly is that one;
// otherwise it may begin one ("flower c" is Flower Color), or, when it
// begins none, begin one of the words of one ("zone" is Hardiness Zone), as
// long as only one has it. An unknown or ambiguous text is an error that
// lists the candidates.
//
// A notes condition holds words, each of which must occur in one of the
// three notes; a name condition holds a text that must occur in the
// scientific or in the common name. Both compare as the notes search does
// (TextHolds), in code page 437.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plants/file_set.hpp"
#include "plants/plant_record.hpp"

namespace kv {

struct PlantCondition {
  enum class Kind : uint8_t { kOneOf, kNoneOf, kNotesWords, kNameText };
  Kind kind = Kind::kOneOf;
  int field = 0;                   // kOneOf, kNoneOf: 4..26 a criterion, 27 the uses
  std::bitset<256> codes;          // kOneOf, kNoneOf: the codes listed
  std::vector<std::string> words;  // kNotesWords: each word; kNameText: the text
};

struct PlantQuery {
  std::vector<PlantCondition> conditions;
};

// The criterion (form field 4..26, or 27 for the uses) that text names. 0,
// with *error saying why and listing the candidates, for none or several.
int FindCriterionLabel(std::string_view text, std::string* error);

// The codes of list k that value (one value or FROM..TO) names, set in
// *codes. False, with *error, when it names none or is ambiguous.
bool FindChoiceCodes(int field, std::string_view value, std::bitset<256>* codes,
                     std::string* error);

// "LABEL=VALUE,..." or "LABEL!=VALUE,...". False, with *error, when the text
// has no = or names no single criterion or choice.
bool ParseChoiceCondition(std::string_view text, PlantCondition* condition, std::string* error);

PlantCondition NotesCondition(std::vector<std::string> words);
PlantCondition NameCondition(std::string text);

bool ConditionHolds(const PlantCondition& condition, const PlantRec& record);
bool QueryMatches(const PlantQuery& query, const PlantRec& record);

enum class PlantOrder : uint8_t { kScientific, kCommon };

struct FoundPlant {
  int16_t rec_no = 0;
  PlantRec record;
};

// Every live plant of the set's data file that matches, in the order of the
// scientific-name index or of the common-name index (plants of one common
// name in scientific-name order). The data file is read once, in record
// order; the indexes are not used.
std::vector<FoundPlant> FindPlants(FileSet& fs, const PlantQuery& query, PlantOrder order);

}  // namespace kv
