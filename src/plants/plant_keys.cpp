#include "plants/plant_keys.hpp"

#include <array>
#include <string_view>

namespace kv {
namespace {

// The common-name key puts the last word in front of a block of this many
// characters, in both editions.
constexpr int kComKeySpan = 35;

// A key put together in place, in capitals (a to z only, as UpperCase),
// cut at the key length: no text is built on the way, as a rebuild makes two
// keys a plant.
class KeyText {
 public:
  void Append(std::string_view text) {
    for (char c : text) {
      if (length_ == edition::MaxKeyLength) return;
      chars_[static_cast<size_t>(length_++)] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
  }
  void Blanks(int n) {
    for (; n > 0 && length_ < edition::MaxKeyLength; --n)
      chars_[static_cast<size_t>(length_++)] = ' ';
  }
  int size() const { return length_; }
  IndexKey Key() const {
    return IndexKey(std::string_view(chars_.data(), static_cast<size_t>(length_)));
  }

 private:
  std::array<char, edition::MaxKeyLength> chars_{};
  int length_ = 0;
};

}  // namespace

IndexKey MakeSciKey(const PlantRec& rec) {
  const NameFieldView first = NameField(rec, 1);
  KeyText key;
  key.Append(first.text);
  if constexpr (edition::SciNameFieldCount == 2) {
    // The species always starts at the column after a full genus.
    key.Blanks(first.capacity - static_cast<int>(first.text.size()));
    key.Append(NameField(rec, 2).text);
  } else {
    key.Blanks(edition::MaxKeyLength - key.size());
  }
  return key.Key();
}

IndexKey MakeComKey(std::string_view name) {
  std::string_view s = name.substr(0, edition::NameFieldSize[edition::CommonNameField]);
  const int n = static_cast<int>(s.size());

  // p: 1-based position of the last blank; a blank in position 1 does not
  // count, and a name without a blank ends with p <= 1.
  int p = n;
  while (p > 1 && s[p - 1] != ' ') --p;

  KeyText key;
  if (p > 1) {
    key.Append(s.substr(p));  // the last word; empty after a trailing blank
    key.Blanks(kComKeySpan - n);
    key.Append(s.substr(0, p));  // the leading words and their blank
  } else {
    key.Append(s);
    key.Blanks(kComKeySpan - n);
  }
  return key.Key();
}

}  // namespace kv
