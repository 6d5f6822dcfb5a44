#include "tools/argument_checks.hpp"

#include <cctype>
#include <memory>
#include <vector>

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "platform/dos_names.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "store/data_file.hpp"
#include "tools/util_tool.hpp"
#include "ui/catalog.hpp"

namespace kv {

namespace {

// The longest extension of a set's files: the engine keeps names of files up
// to kMaxFileNameLength characters, so a set's name must leave room for it.
constexpr size_t kExtensionLength = 4;

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() > tail.size() &&
         EqualIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

// The directory in front of a name, without its last separator ("plants" of
// "plants/OAKS"); empty for a name without one, "/" for the root.
std::string DirectoryOf(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? std::string(name.substr(0, 1)) : std::string(name.substr(0, slash));
}

std::string BaseOf(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// The directory entry of a name, as opening it would find it.
bool FindEntry(const std::string& name, DirEntry* entry) {
  const std::vector<DirEntry> found = Services().files->FindFiles(name);
  if (found.empty()) return false;
  *entry = found.front();
  return true;
}

std::string CheckLength(std::string_view name) {
  if (name.size() + kExtensionLength <= static_cast<size_t>(kMaxFileNameLength)) return {};
  return std::string(name) + ": the name, with its directory, is too long (at most " +
         std::to_string(kMaxFileNameLength - static_cast<int>(kExtensionLength)) + " characters)";
}

// The directory a name lies in must be there; to_write: and take new files.
std::string CheckDirectory(std::string_view name, bool to_write) {
  std::string directory = DirectoryOf(name);
  const bool working = directory.empty();
  if (working) directory = ".";
  if (directory == "/") return {};  // the root is always there
  const std::string shown = working ? "the working directory" : directory;
  DirEntry entry;
  if (!FindEntry(directory, &entry)) return "no such directory: " + directory;
  if ((entry.Attributes & attr::kDirectory) == 0) return directory + " is not a directory";
  if (to_write && (entry.Attributes & attr::kReadOnly) != 0)
    return "no permission to make files in " + shown;
  return {};
}

// A file of set that is there and must open as the command will open it:
// for reading and writing, or (SetUse::kRead) for reading only.
std::string CheckSetFile(const std::string& file, std::string_view set, SetUse use) {
  DirEntry entry;
  if (!FindEntry(file, &entry)) return {};  // the caller tells a missing file
  if (entry.Link) return file + " is a symbolic link; the files of a set are never opened so";
  if ((entry.Attributes & attr::kDirectory) != 0) return file + " is a directory, not a file";
  const bool change = use == SetUse::kChange;
  if (change && (entry.Attributes & attr::kReadOnly) != 0)
    return "no permission to change " + file + " (it is read-only)";
  std::unique_ptr<BlockFile> opened;
  const int code = Services().files->OpenFile(
      file, change ? OpenMode::kReadWrite : OpenMode::kReadOnly, &opened);
  if (code == io::kOk) {
    opened->Close();
    return {};
  }
  if (code == io::kLocked)
    return std::string(set) + " is in use by another program. Close it there first.";
  if (code == io::kAccessDenied)
    return "no permission to " + std::string(change ? "change " : "read ") + file;
  const std::string words = LastSystemErrorText();
  return "cannot open " + file + (words.empty() ? "" : ": " + words);
}

// A set named with the other edition's data extension, or whose data file
// is the other edition's: this tool cannot read it.
std::string CheckEdition(std::string_view set) {
  DirEntry entry;
  const bool named_so = EndsWithIgnoringCase(set, edition::OtherDataExt);
  if (!named_so && !FindEntry(std::string(set) + std::string(edition::OtherDataExt), &entry))
    return {};
  std::string other_tool(edition::OtherShortName);
  for (char& c : other_tool) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::string(set) + " is not a file set of " + std::string(edition::ShortName) +
         " but of " + std::string(edition::OtherShortName) + "; use " + other_tool + "-util";
}

}  // namespace

std::string CheckExistingSet(std::string_view set, bool with_indexes, SetUse use) {
  if (std::string problem = CheckLength(set); !problem.empty()) return problem;
  if (std::string problem = CheckDirectory(set, false); !problem.empty()) return problem;
  const std::string data = DataFileName(set);
  DirEntry entry;
  if (!FindEntry(data, &entry)) {
    if (std::string problem = CheckEdition(set); !problem.empty()) return problem;
    return "no such file set: " + std::string(set) + " (there is no " + data + ")";
  }
  if (std::string problem = CheckSetFile(data, set, use); !problem.empty()) return problem;
  if (!with_indexes) return {};
  for (const std::string& index : {SciIndexName(set), ComIndexName(set)}) {
    if (!FindEntry(index, &entry))
      return index + " is missing; " + UtilName() + " rebuild " + std::string(set) +
             " builds the indexes again";
    if (std::string problem = CheckSetFile(index, set, use); !problem.empty()) return problem;
  }
  return {};
}

std::string CheckIndexesToReplace(std::string_view set) {
  for (const std::string& index : {SciIndexName(set), ComIndexName(set)})
    if (std::string problem = CheckSetFile(index, set, SetUse::kChange); !problem.empty())
      return problem;
  return {};
}

std::string CheckNewSet(std::string_view set) {
  if (std::string problem = CheckLength(set); !problem.empty()) return problem;
  const std::string base = BaseOf(set);
  if (!IsDosName83(base + std::string(edition::DataExt)))
    return std::string(set) +
           ": a file set's name has one to eight characters, without blanks or dots, so that the "
           "programs can list it";
  if (std::string problem = CheckDirectory(set, true); !problem.empty()) return problem;
  DirEntry entry;
  const std::string data = DataFileName(set);
  if (FindEntry(data, &entry))
    return std::string(AlertTable[kAlertFileSetExists].Text.view()) + " (" + data + ")";
  // The indexes are made last, over any left from an earlier set.
  return CheckIndexesToReplace(set);
}

std::string CheckTextToRead(std::string_view text) {
  const std::string name(text);
  if (std::string problem = CheckDirectory(name, false); !problem.empty()) return problem;
  DirEntry entry;
  if (!FindEntry(name, &entry)) return "no such file: " + name;
  if ((entry.Attributes & attr::kDirectory) != 0) return name + " is a directory, not a text file";
  std::unique_ptr<BlockFile> opened;
  const int code = Services().files->OpenFile(name, OpenMode::kReadThroughLink, &opened);
  if (code == io::kOk) {
    opened->Close();
    return {};
  }
  if (code == io::kLocked) return name + " is in use by another program";
  if (code == io::kAccessDenied) return "no permission to read " + name;
  const std::string words = LastSystemErrorText();
  return "cannot open " + name + (words.empty() ? "" : ": " + words);
}

std::string CheckTextToWrite(std::string_view text, bool force) {
  const std::string name(text);
  if (std::string problem = CheckDirectory(name, true); !problem.empty()) return problem;
  DirEntry entry;
  if (!FindEntry(name, &entry)) return {};
  const std::string directory = DirectoryOf(name);
  const std::string found =
      directory.empty() ? entry.Name : directory + (directory == "/" ? "" : "/") + entry.Name;
  if (entry.Link) return found + " is a symbolic link; export writes nothing through one";
  if ((entry.Attributes & attr::kDirectory) != 0) return found + " is a directory, not a file";
  if (!force) return found + " exists; --force replaces it";
  // Replaced only as a file that could be written in place: not a link, not
  // a read-only file, not one another program has open.
  std::unique_ptr<BlockFile> opened;
  const int code = Services().files->OpenFile(name, OpenMode::kReadWrite, &opened);
  if (code == io::kOk) {
    opened->Close();
    return {};
  }
  if (code == io::kLocked) return found + " is in use by another program";
  if (code == io::kAccessDenied) return "no permission to replace " + found;
  const std::string words = LastSystemErrorText();
  return "cannot replace " + found + (words.empty() ? "" : ": " + words);
}

}  // namespace kv
