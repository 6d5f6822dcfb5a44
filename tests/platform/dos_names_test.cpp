/*
 * Runs tables of DOS file names through the functions that map them to real paths, split them,
 * recognise the 8.3 form and match wildcards, without touching a disk. Only the mapping needs to
 * know which files exist; it asks a DirectoryLookup, here a TreeLookup that answers from a fixed
 * list. The order of that list matters, because it settles which of two names that differ only in
 * case is found first. The other functions work on the strings alone.
 */
#include "platform/dos_names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace kv {
namespace {

// A directory tree given as a list of paths, in directory order. Paths
// without a leading "/" lie in the working directory.
class TreeLookup final : public DirectoryLookup {
 public:
  explicit TreeLookup(std::vector<std::string> paths) : paths_(std::move(paths)) {}

  // Compares exactly, case included, so a directory exists only if it is listed itself;
  // "/plants/oaks.dat" alone would not make "/plants" exist. One trailing slash is dropped first,
  // and the size check keeps "/" from becoming empty.
  bool Exists(const std::string& path) override {
    std::string p = path;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    return std::find(paths_.begin(), paths_.end(), p) != paths_.end();
  }

  // Expects the directory with its trailing slash, or "." for the working directory, because what
  // follows the prefix is taken as the name: "/plants/" turns "/plants/oaks.dat" into "oaks.dat".
  std::vector<std::string> Entries(const std::string& directory) override {
    std::string prefix = directory == "." ? "" : directory;
    std::vector<std::string> names;
    for (const std::string& p : paths_) {
      if (p.size() <= prefix.size() || p.compare(0, prefix.size(), prefix) != 0) continue;
      std::string rest = p.substr(prefix.size());
      // A slash in the rest means a deeper entry. For "." the prefix is empty, so this also drops
      // the absolute paths, which start with a slash, and "sub/x.dat", while "sub" stays.
      if (rest.find('/') == std::string::npos) names.push_back(rest);
    }
    return names;
  }

 private:
  std::vector<std::string> paths_;
};

TEST(DosNamesTest, MapsNamesOntoTheTree) {
  // Mixed.Txt must stand before MIXED.TXT: the exact name has to win although it comes second, and
  // a spelling that fits neither exactly has to take the first.
  TreeLookup tree({"/plants", "/plants/oaks.dat", "/plants/Mixed.Txt", "/plants/MIXED.TXT", "/Data",
                   "oaks.dat", "sub", "sub/x.dat"});
  struct Case {
    std::string dos_name;
    std::string path;
  };
  // A drive without a slash after it means the working directory, so "C:" gives "." but "C:\"
  // gives "/". Doubled separators collapse and a trailing one is kept. The list holds no path that
  // begins with "../" or "./", so what follows those stays as typed.
  const Case cases[] = {
      {"C:\\PLANTS\\OAKS.DAT", "/plants/oaks.dat"},
      {"c:\\plants\\Oaks.Dat", "/plants/oaks.dat"},
      {"/PLANTS/OAKS.DAT", "/plants/oaks.dat"},
      {"\\\\PLANTS\\\\OAKS.DAT", "/plants/oaks.dat"},
      {"C:\\DATA\\", "/Data/"},
      {"\\PLANTS\\NEW.Dat", "/plants/NEW.Dat"},      // a new file takes the name as given
      {"\\NOPE\\OAKS.DAT", "/NOPE/OAKS.DAT"},        // below a missing directory too
      {"\\PLANTS\\MIXED.TXT", "/plants/MIXED.TXT"},  // the exact name first
      {"\\PLANTS\\mixed.txt", "/plants/Mixed.Txt"},  // else the first in directory order
      {"\\", "/"},
      {"C:\\", "/"},
      {"C:", "."},
      {"", "."},
      {"OAKS.DAT", "oaks.dat"},
      {"C:OAKS.DAT", "oaks.dat"},
      {"SUB\\X.DAT", "sub/x.dat"},
      {"..\\PLANTS", "../PLANTS"},
      {".\\SUB", "./SUB"},
  };
  for (const Case& c : cases) {
    std::string path;
    EXPECT_EQ(MapDosName(c.dos_name, tree, &path), io::kOk) << c.dos_name;
    EXPECT_EQ(path, c.path) << c.dos_name;
  }
}

TEST(DosNamesTest, OnlyDriveCExistsAndNulIsRefused) {
  TreeLookup tree({"/plants", "/plants/oaks.dat"});
  // The last name carries a NUL, so its length of 22 is given: 4 letters, the NUL and 17 more
  // characters. Built without the length, the string would end at the NUL and be plain "OAKS".
  const std::string names[] = {"A:\\PLANTS\\OAKS.DAT", "b:OAKS.DAT", "D:\\",
                               "G:", std::string("OAKS\0/../../etc/passwd", 22)};
  for (const std::string& name : names) {
    // A refused name must leave the caller's path as it was, hence the marker text.
    std::string path = "unchanged";
    EXPECT_EQ(MapDosName(name, tree, &path), io::kNotFound) << name;
    EXPECT_EQ(path, "unchanged");
  }
}

TEST(DosNamesTest, SplitsDirectoryFromLastComponent) {
  struct Case {
    std::string name, directory, last;
  };
  // The cut falls after the last backslash, slash or drive colon, which stays with the directory,
  // so the two parts joined give the whole name again.
  const Case cases[] = {
      {"C:\\PLANTS\\*.DAT", "C:\\PLANTS\\", "*.DAT"},
      {"*.DAT", "", "*.DAT"},
      {"C:*.DAT", "C:", "*.DAT"},
      {"\\PLANTS", "\\", "PLANTS"},
      {"C:\\PLANTS\\", "C:\\PLANTS\\", ""},
      {"a/b\\c", "a/b\\", "c"},
  };
  for (const Case& c : cases) {
    std::string_view directory, last;
    SplitDosName(c.name, &directory, &last);
    EXPECT_EQ(directory, c.directory) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
  }
}

TEST(DosNamesTest, KnowsEightDotThreeNames) {
  struct Case {
    std::string name;
    bool is_83;
  };
  // One to eight characters, then optionally a dot with one to three more. A dot with nothing
  // before or after it is refused, as are a second dot, a blank, a plus sign and a control
  // character.
  const Case cases[] = {
      {"OAKS.DAT", true},   {"oaks", true},       {"ABCDEFGH.XYZ", true}, {"a-b_c~1.$$$", true},
      {"KVW191.DEF", true}, {"ABCDEFGHI", false}, {"A.ABCD", false},      {"NAME.", false},
      {".DAT", false},      {".bashrc", false},   {"A.B.C", false},       {"MY PLANT", false},
      {"A+B.DAT", false},   {"", false},          {"TAB\t.DAT", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDosName83(c.name), c.is_83) << c.name;
}

TEST(DosNamesTest, MatchesWildcardsTheDosWay) {
  struct Case {
    std::string pattern, name;
    bool matches;
  };
  // The name and the extension are matched separately. "?AKS.DAT" fails on "AKS.DAT" because "?"
  // takes the first A and the pattern's A then meets K; "?" may stand for nothing only at the end
  // of a part. "notes.text" fails "*.TXT" since four letters are too many for an extension.
  const Case cases[] = {
      {"*.DAT", "OAKS.DAT", true},
      {"*.DAT", "oaks.dat", true},
      {"*.dat", "OAKS.DAT", true},
      {"*.DAT", "OAKS.DHT", false},
      {"*.DAT", "OAKS", false},
      {"*.DAT", "DAT", false},
      {"*.DAT", "LONGNAME1.DAT", false},  // not an 8.3 name: never seen
      {"*.DAT", "A.B.DAT", false},
      {"*", "OAKS", true},
      {"*", "OAKS.DAT", false},  // no extension in the pattern: none in the name
      {"*.*", "OAKS", true},
      {"*.*", "OAKS.DAT", true},
      {"*.*", ".bashrc", false},
      {"*.*", "My Plant", false},
      {"OAK?", "OAK", true},  // "?" also matches no character at the end
      {"OAK?", "OAKS", true},
      {"OAK?", "OAKSS", false},
      {"?AKS.DAT", "OAKS.DAT", true},
      {"?AKS.DAT", "AKS.DAT", false},
      {"O*S.DAT", "OXYZ.DAT", true},  // what follows "*" in its part is ignored
      {"*.D?T", "X.DHT", true},
      {"*.DA?", "X.DA", true},
      {"*.TXT", "notes.text", false},
      {"KVW191.DEF", "kvw191.def", true},
      {"KVW191.DEF", "KVW192.DEF", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace kv
