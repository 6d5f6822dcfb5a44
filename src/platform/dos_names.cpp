/*
 * Maps DOS names to paths and applies the 8.3 and wildcard rules. MapDosName drops the drive, cuts
 * the rest at its separators and rebuilds the path one component at a time, taking the spelling of
 * each from the caller's lookup. The pattern matcher instead splits pattern and name at the first
 * dot and compares them as two strings of eleven places. The views that SplitDosName hands out
 * point into the caller's text, which must outlive them.
 */
#include "platform/dos_names.hpp"

#include <cstring>

#include "platform/files.hpp"

namespace kv {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// One part of a pattern widened to its fixed width, in capitals.
std::string WidenPatternPart(std::string_view part, size_t width) {
  std::string out;
  for (char c : part) {
    // Characters past the width are ignored, and so is whatever follows a "*": "A*B" widens to A
    // and seven "?".
    if (out.size() == width) break;
    if (c == '*') {
      out.append(width - out.size(), '?');
      break;
    }
    out += UpperAscii(c);
  }
  out.resize(width, ' ');
  return out;
}

// One part of a name padded to its fixed width, in capitals.
std::string PadNamePart(std::string_view part, size_t width) {
  std::string out;
  for (char c : part) out += UpperAscii(c);
  // This would also cut a longer part, so the name must have passed IsDosName83 first.
  out.resize(width, ' ');
  return out;
}

void SplitAtFirstDot(std::string_view name, std::string_view* base, std::string_view* ext) {
  size_t dot = name.find('.');
  *base = name.substr(0, dot);
  *ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool IsNameChar(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return false;
  return std::strchr(" \"*+,./:;<=>?[\\]|", c) == nullptr;
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

int MapDosName(std::string_view dos_name, DirectoryLookup& lookup, std::string* path) {
  if (dos_name.find('\0') != std::string_view::npos) return io::kNotFound;
  if (HasDrive(dos_name)) {
    if (UpperAscii(dos_name[0]) != 'C') return io::kNotFound;
    dos_name.remove_prefix(2);
  }
  const bool absolute = !dos_name.empty() && IsSeparator(dos_name.front());
  // For "\" alone both flags are true, but the loop over the components does not run, so the path
  // is "/" and not "//".
  const bool trailing = !dos_name.empty() && IsSeparator(dos_name.back());

  std::vector<std::string_view> components;
  size_t start = 0;
  while (start <= dos_name.size()) {
    size_t end = start;
    while (end < dos_name.size() && !IsSeparator(dos_name[end])) ++end;
    // Empty pieces are skipped, so a run of separators counts as one.
    if (end > start) components.push_back(dos_name.substr(start, end - start));
    start = end + 1;
  }

  std::string out = absolute ? "/" : "";
  bool parent_exists = true;  // once a component is missing, nothing below it exists
  for (size_t i = 0; i < components.size(); ++i) {
    std::string_view component = components[i];
    std::string candidate = out + std::string(component);
    // The exact test comes first and spares listing the directory. "." and ".." are left out
    // because Entries does not list them.
    if (parent_exists && component != "." && component != ".." && !lookup.Exists(candidate)) {
      bool found = false;
      for (const std::string& entry : lookup.Entries(out.empty() ? "." : out)) {
        // When several entries differ only in case, the first in the directory's order wins.
        if (EqualIgnoringCase(entry, component)) {
          candidate = out + entry;
          found = true;
          break;
        }
      }
      // After a miss the remaining components are taken as spelled, without further lookups.
      parent_exists = found;
    }
    out = std::move(candidate);
    if (i + 1 < components.size() || trailing) out += '/';
  }
  if (out.empty()) out = ".";
  *path = std::move(out);
  return io::kOk;
}

void SplitDosName(std::string_view dos_name, std::string_view* directory, std::string_view* last) {
  size_t cut = HasDrive(dos_name) ? 2 : 0;
  for (size_t i = cut; i < dos_name.size(); ++i)
    if (IsSeparator(dos_name[i])) cut = i + 1;
  *directory = dos_name.substr(0, cut);
  *last = dos_name.substr(cut);
}

bool IsDosName83(std::string_view name) {
  std::string_view base, ext;
  SplitAtFirstDot(name, &base, &ext);
  if (base.empty() || base.size() > 8) return false;
  // A longer name than its base means that there is a dot, so "OAKS." is refused for its empty
  // extension.
  if (name.size() > base.size() && (ext.empty() || ext.size() > 3)) return false;
  for (char c : base)
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  for (char c : ext)
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;  // a second dot too
  return true;
}

bool HasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  if (!IsDosName83(name)) return false;
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitAtFirstDot(pattern, &pattern_base, &pattern_ext);
  SplitAtFirstDot(name, &name_base, &name_ext);
  // Both strings are eleven long, so one index serves both. "OAK?" matches OAK because its "?"
  // meets a padding blank.
  const std::string want = WidenPatternPart(pattern_base, 8) + WidenPatternPart(pattern_ext, 3);
  const std::string have = PadNamePart(name_base, 8) + PadNamePart(name_ext, 3);
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != '?' && want[i] != have[i]) return false;
  return true;
}

}  // namespace kv
