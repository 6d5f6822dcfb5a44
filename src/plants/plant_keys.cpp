#include "plants/plant_keys.hpp"

#include <string>

#include "ui/strings.hpp"

namespace kv {
namespace {

// The common-name key puts the last word in front of a block of this many
// characters, in both editions.
constexpr int kComKeySpan = 35;

std::string Blanks(int n) { return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' '); }

IndexKey Finish(const std::string& key) {
  return IndexKey(UpperCase(std::string_view(key).substr(0, edition::MaxKeyLength)));
}

}  // namespace

IndexKey MakeSciKey(const PlantRec& rec) {
  NameFieldView first = NameField(rec, 1);
  std::string key(first.text);
  if constexpr (edition::SciNameFieldCount == 2) {
    // The species always starts at the column after a full genus.
    key += Blanks(first.capacity - static_cast<int>(first.text.size()));
    key += NameField(rec, 2).text;
  } else {
    key += Blanks(edition::MaxKeyLength - static_cast<int>(key.size()));
  }
  return Finish(key);
}

IndexKey MakeComKey(std::string_view name) {
  std::string_view s = name.substr(0, edition::NameFieldSize[edition::CommonNameField]);
  const int n = static_cast<int>(s.size());

  // p: 1-based position of the last blank; a blank in position 1 does not
  // count, and a name without a blank ends with p <= 1.
  int p = n;
  while (p > 1 && s[p - 1] != ' ') --p;

  std::string key;
  if (p > 1) {
    key += s.substr(p);  // the last word; empty after a trailing blank
    key += Blanks(kComKeySpan - n);
    key += s.substr(0, p);  // the leading words and their blank
  } else {
    key += s;
    key += Blanks(kComKeySpan - n);
  }
  return Finish(key);
}

}  // namespace kv
