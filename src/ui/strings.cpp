/*
 * Builds new strings for display and input, changing only ASCII letters. The case functions first
 * shorten their input through one shared helper.
 */
#include "ui/strings.hpp"

#include <algorithm>

namespace kv {

namespace {
std::string Cut(std::string_view s) {
  return std::string(s.substr(0, std::min<size_t>(s.size(), kStringOpLimit)));
}
}  // namespace

std::string UpperCase(std::string_view s) {
  std::string out = Cut(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out = Cut(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string Capitalise(std::string_view s) {
  std::string out = LowerCase(s);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  return out;
}

std::string RepeatChar(char ch, int n) {
  // The clamp comes before the cast, since a negative n would turn into a huge size_t.
  return std::string(static_cast<size_t>(std::clamp(n, 0, kStringOpLimit)), ch);
}

std::string RightJustify(std::string_view text, int width) {
  std::string out;
  // Comparing as int keeps a negative width from adding blanks; "7" at width 3 gets two.
  if (static_cast<int>(text.size()) < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

}  // namespace kv
