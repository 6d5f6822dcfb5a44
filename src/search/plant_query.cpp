/*
 * Turns typed conditions such as "zone=3..5" into sets of choice codes and picks the plants that
 * meet all of them. The label is settled first, because it decides the list in which the values
 * are looked up; labels and choice texts go through the same staged matching. A failed lookup
 * leaves its message in the caller's error string and is signalled by 0, -1 or false. The file
 * search then decodes each record, tests it and sorts the matches by keys built on the spot.
 */
#include "search/plant_query.hpp"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>

#include "plant_layout.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/plant_keys.hpp"
#include "plants/plant_record.hpp"
#include "search/notes_scan.hpp"

namespace kv {

namespace {

std::string_view Label(int field) { return edition::kFormLabels[static_cast<size_t>(field)]; }

// Serves the error messages only; comparisons go through MatchForm instead.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The cast matters: isalnum is undefined for a negative char, which a letter above 127 can be.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether typed (in MatchForm) begins one of the words of text (in
// MatchForm); a word starts after any character but a letter or digit.
bool PrefixOfWord(std::string_view typed, std::string_view text) {
  // Starts at 1 because Candidates has already tried the beginning of the text. With "zone" typed
  // for "hardiness zone", the hit comes at i = 10, after the blank at 9.
  for (size_t i = 1; i + typed.size() <= text.size(); ++i) {
    if (IsWordCharacter(text[i - 1])) continue;
    if (text.substr(i, typed.size()) == typed) return true;
  }
  return false;
}

// The entries of texts that typed names: the one it equals; else every one
// it begins; else every one of which it begins a word.
std::vector<size_t> Candidates(std::string_view typed, const std::vector<std::string>& texts) {
  const std::string wanted = MatchForm(typed);
  std::vector<size_t> found;
  // Empty text would begin every entry, so it is made to name none.
  if (wanted.empty()) return found;
  // An exact match ends the search at once; otherwise a choice whose text also begins a longer one
  // could never be named without ambiguity.
  for (size_t i = 0; i < texts.size(); ++i)
    if (MatchForm(texts[i]) == wanted) return {i};
  for (size_t i = 0; i < texts.size(); ++i)
    if (MatchForm(texts[i]).starts_with(wanted)) found.push_back(i);
  if (!found.empty()) return found;
  for (size_t i = 0; i < texts.size(); ++i)
    if (PrefixOfWord(wanted, MatchForm(texts[i]))) found.push_back(i);
  return found;
}

std::string Listing(const std::vector<std::string>& texts, const std::vector<size_t>& which) {
  std::string list;
  for (size_t i : which) {
    if (!list.empty()) list += ", ";
    list += texts[i];
  }
  return list;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::vector<std::string> ChoiceTexts(int k) {
  const ChoiceList& list = ChoiceCatalog[static_cast<size_t>(k)];
  std::vector<std::string> texts;
  // Runs from 0 to Count inclusive, so that a text's position in the result is its code.
  // FindChoiceCode relies on this.
  for (int code = 0; code <= list.Count; ++code) {
    std::string_view text = list.Texts[code].view();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    texts.emplace_back(text);
  }
  return texts;
}

// The code of one value of list k, or -1 after *error.
int FindChoiceCode(int field, std::string_view value, std::string* error) {
  const int k = ChoiceListOfField(field);
  const int count = ChoiceCatalog[static_cast<size_t>(k)].Count;
  const std::string wanted = MatchForm(value);
  const std::vector<std::string> texts = ChoiceTexts(k);
  std::vector<size_t> all(texts.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  // Must come before the digits test, which an empty string would pass as well.
  if (wanted.empty()) {
    *error = "a value of " + std::string(Label(field)) + " is empty; the choices are " +
             Listing(texts, all);
    return -1;
  }
  // A value made of digits alone is taken as a code and never compared with the texts, even if a
  // choice's text is itself a number.
  if (wanted.find_first_not_of("0123456789") == std::string::npos) {
    const std::optional<uint8_t> code = ChoiceCodeOf(k, wanted);
    if (code) return *code;
    *error = Quoted(Trim(value)) + " is no code of " + std::string(Label(field)) +
             ", whose codes are 0 to " + std::to_string(count);
    return -1;
  }
  const std::vector<size_t> found = Candidates(wanted, texts);
  if (found.size() == 1) return static_cast<int>(found.front());
  if (found.empty()) {
    *error = Quoted(Trim(value)) + " is not a choice of " + std::string(Label(field)) +
             "; the choices are " + Listing(texts, all);
  } else {
    *error = Quoted(Trim(value)) + " could be any of " + Listing(texts, found) + " (" +
             std::string(Label(field)) + ")";
  }
  return -1;
}

// Whether one of the plant's choices of the condition's criterion is listed
// in it: the criterion's code, or the code of any used slot of the uses (0
// when none is used).
bool ChoiceListed(const PlantCondition& condition, const PlantRec& record) {
  if (condition.field != kFirstUseField)
    return condition.codes.test(FieldCode(record, condition.field));
  // A plant with uses 0, 5, 0 meets a condition listing 5 but not one listing 0; code 0 counts
  // only when every slot is empty.
  bool used = false;
  for (int slot = kFirstUseField; slot <= kLastUseField; ++slot) {
    const uint8_t code = FieldCode(record, slot);
    if (code == 0) continue;
    used = true;
    if (condition.codes.test(code)) return true;
  }
  return !used && condition.codes.test(0);
}

}  // namespace

int FindCriterionLabel(std::string_view text, std::string* error) {
  std::vector<std::string> labels;
  std::vector<size_t> all;
  // The uses take part once, under the label of their first slot. Position 0 stands for field 4
  // and position 23 for field 27, hence the addition below.
  for (int f = kFirstCritField; f <= kFirstUseField; ++f) {
    all.push_back(labels.size());
    labels.emplace_back(Label(f));
  }
  const std::vector<size_t> found = Candidates(text, labels);
  if (found.size() == 1) return kFirstCritField + static_cast<int>(found.front());
  if (found.empty()) {
    // A label of the form that has no choices is told apart.
    const std::string wanted = MatchForm(text);
    // Only an exact label gets this special message, and the result is still 0, which is no
    // criterion's number.
    for (int f = 1; f <= kLastNoteField; ++f) {
      if (!Label(f).empty() && MatchForm(Label(f)) == wanted && ChoiceListOfField(f) == 0) {
        *error = std::string(Label(f)) +
                 " has no choices; --name finds text in the names, --notes words in the notes";
        return 0;
      }
    }
    *error = "no criterion is called " + Quoted(Trim(text)) + "; the criteria are " +
             Listing(labels, all);
  } else {
    *error = Quoted(Trim(text)) + " could be any of " + Listing(labels, found);
  }
  return 0;
}

bool FindChoiceCodes(int field, std::string_view value, std::bitset<256>* codes,
                     std::string* error) {
  // The first two dots split the value, so a choice text that contained them could not be given as
  // a single value.
  const size_t dots = value.find("..");
  if (dots == std::string_view::npos) {
    const int code = FindChoiceCode(field, value, error);
    if (code < 0) return false;
    // Codes are added to the set and none is cleared, which lets the caller gather several values
    // in one set.
    codes->set(static_cast<size_t>(code));
    return true;
  }
  const int count = ChoiceCatalog[static_cast<size_t>(ChoiceListOfField(field))].Count;
  const std::string_view from_text = value.substr(0, dots);
  const std::string_view to_text = value.substr(dots + 2);
  // An open start means code 1, not 0: "..3" gives 1, 2 and 3. Code 0 joins a range only when it
  // is named as one of the ends.
  int from = 1;
  int to = count;
  if (!MatchForm(from_text).empty() && (from = FindChoiceCode(field, from_text, error)) < 0)
    return false;
  if (!MatchForm(to_text).empty() && (to = FindChoiceCode(field, to_text, error)) < 0) return false;
  // A range written backwards still means the choices between its ends.
  if (from > to) std::swap(from, to);
  for (int code = from; code <= to; ++code) codes->set(static_cast<size_t>(code));
  return true;
}

bool ParseChoiceCondition(std::string_view text, PlantCondition* condition, std::string* error) {
  // The first = divides the text, so a label cannot contain one.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    *error = Quoted(text) + " has no =; expected LABEL=VALUE, LABEL!=VALUE or LABEL=FROM..TO";
    return false;
  }
  // The test for equals > 0 keeps the index valid when the text begins with =. In "zone!=3" the =
  // is at 5 and the label is the first 4 characters.
  const bool exclude = equals > 0 && text[equals - 1] == '!';
  // Filled separately and handed over only at the end, so a failure leaves the caller's condition
  // as it was.
  PlantCondition result;
  result.kind = exclude ? PlantCondition::Kind::kNoneOf : PlantCondition::Kind::kOneOf;
  result.field = FindCriterionLabel(text.substr(0, exclude ? equals - 1 : equals), error);
  if (result.field == 0) return false;
  std::string_view values = text.substr(equals + 1);
  for (;;) {
    const size_t comma = values.find(',');
    // For the last value comma is npos and substr takes all that remains. A trailing comma, as in
    // "3,", leaves an empty value, which is refused as an error.
    if (!FindChoiceCodes(result.field, values.substr(0, comma), &result.codes, error)) return false;
    if (comma == std::string_view::npos) break;
    values.remove_prefix(comma + 1);
  }
  *condition = std::move(result);
  return true;
}

PlantCondition NotesCondition(std::vector<std::string> words) {
  PlantCondition condition;
  condition.kind = PlantCondition::Kind::kNotesWords;
  condition.words = std::move(words);
  return condition;
}

PlantCondition NameCondition(std::string text) {
  PlantCondition condition;
  condition.kind = PlantCondition::Kind::kNameText;
  condition.words.push_back(std::move(text));
  return condition;
}

bool ConditionHolds(const PlantCondition& condition, const PlantRec& record) {
  switch (condition.kind) {
    case PlantCondition::Kind::kOneOf:
      return ChoiceListed(condition, record);
    case PlantCondition::Kind::kNoneOf:
      return !ChoiceListed(condition, record);
    case PlantCondition::Kind::kNotesWords:
      // The words may lie in different notes, but each must be found whole within one. With no
      // words the condition holds for every plant.
      for (const std::string& word : condition.words) {
        bool found = false;
        for (const auto& note : record.Notes)
          if (TextHolds(note.view(), word)) found = true;
        if (!found) return false;
      }
      return true;
    case PlantCondition::Kind::kNameText:
      // The two names are searched separately, so a text that would run from one into the other is
      // not found.
      for (const std::string& text : condition.words)
        if (!TextHolds(ScientificName(record), text) &&
            !TextHolds(FieldText(record, edition::CommonNameField), text))
          return false;
      return true;
  }
  return false;
}

// The first condition that fails settles the answer; a query without conditions matches every
// record.
bool QueryMatches(const PlantQuery& query, const PlantRec& record) {
  for (const PlantCondition& condition : query.conditions)
    if (!ConditionHolds(condition, record)) return false;
  return true;
}

std::vector<FoundPlant> FindPlants(FileSet& fs, const PlantQuery& query, PlantOrder order) {
  struct Keyed {
    // Stays empty in scientific order, where the tail alone then decides.
    std::string key;   // the common-name key, when that orders them
    std::string tail;  // the scientific-name key, unique
    FoundPlant plant;
  };
  std::vector<Keyed> found;
  const int records = RecordCount(fs.Data);
  // The file is read a run of records at a time, in record order.
  constexpr int kRun = 128;
  std::vector<uint8_t> buffer(static_cast<size_t>(kRun) * edition::RecordLength);
  // Counted in int, so that adding a run near the top of the int16_t range does not wrap. With 300
  // records the runs start at 1, 129 and 257, and the last holds 43.
  for (int first = 1; first < records; first += kRun) {
    const int count = std::min(kRun, records - first);
    ReadRecords(fs.Data, static_cast<int16_t>(first), count, buffer);
    for (int i = 0; i < count; ++i) {
      const auto n = static_cast<int16_t>(first + i);
      PlantRec record = DecodeRecord(std::span<const uint8_t>(
          buffer.data() + static_cast<size_t>(i) * edition::RecordLength, edition::RecordLength));
      if (record.Status != 0 || !QueryMatches(query, record)) continue;
      std::string key;
      if (order == PlantOrder::kCommon)
        key = MakeComKey(FieldText(record, edition::CommonNameField)).view();
      // Built before the record is moved into the list below.
      std::string tail(MakeSciKey(record).view());
      found.push_back({std::move(key), std::move(tail), {n, std::move(record)}});
    }
  }
  // Keys compare byte by byte, as the indexes order them; plants found in
  // record order stay so where their keys are equal.
  std::stable_sort(found.begin(), found.end(), [](const Keyed& a, const Keyed& b) {
    // std::string compares its characters as unsigned bytes, so letters above 127 sort after the
    // ASCII ones.
    return std::tie(a.key, a.tail) < std::tie(b.key, b.tail);
  });
  std::vector<FoundPlant> plants;
  plants.reserve(found.size());
  // The keys have done their work once the order is set; only the plants are moved out, in that
  // order.
  for (Keyed& keyed : found) plants.push_back(std::move(keyed.plant));
  return plants;
}

}  // namespace kv
