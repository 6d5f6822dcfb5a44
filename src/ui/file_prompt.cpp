/*
 * Turns a base name, typed or handed in, into a data-file path without extension. The prompt lists
 * the names present, takes up to eight characters, cleans them and looks the name up with the
 * pattern's extension, asking again after an alert until the answer fits or the user cancels. A
 * name from outside goes through the same cleaning and one lookup, with no window and no second
 * try. Both ways leave the result empty on failure.
 */
#include "ui/file_prompt.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_names.hpp"
#include "platform/files.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "store/data_file.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/line_editor.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

inline constexpr int kNameCells = 8;
inline constexpr int kListColumnWidth = 9;
inline constexpr int kNamesPerRow = 5;

// The characters a typed base name may not hold. The drive and directory
// separators are among them, so a typed name always stays a plain name in
// the data directory; so is the dot, so neither "." nor ".." can remain.
constexpr std::string_view ForbiddenNameChars = "?.,;:=*/\\+\"<> ";
// The escaped backslash and quote count as one character each, and the closing blank is one of the
// 14.
static_assert(ForbiddenNameChars.size() == 14);

// The pattern's part from its first dot on (".DAT" of "*.DAT").
std::string_view PatternExtension(std::string_view pattern) {
  // A pattern without a dot gives an empty extension, and the lookup then uses the bare name.
  size_t dot = pattern.find('.');
  return dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot);
}

std::string WithoutForbiddenChars(std::string text) {
  // Going from the end, an erase moves only characters already checked. The test comes before the
  // decrement, so an empty text ends the loop at once. "A.B*" loses the star, then the dot, and
  // gives "AB".
  for (size_t i = text.size(); i-- > 0;) {
    if (ForbiddenNameChars.find(text[i]) != std::string_view::npos) text.erase(i, 1);
  }
  return text;
}

void RemoveForbiddenChars(PStr<8>& name) { name = WithoutForbiddenChars(name.str()); }

// Selects the window and which outcome of the existence test is refused.
enum class NameWanted { kExisting, kNew };

bool AskFileName(PStr<80>& full_name, std::string_view prompt_text, std::string_view pattern,
                 NameWanted wanted) {
  Screen& screen = TheScreen();
  // The window stays open through alerts and retries; both returns close it.
  OpenWindow(WindowTable[wanted == NameWanted::kExisting ? kWinOpenFile : kWinNewFile]);
  screen.WriteLine();
  screen.WriteLine(MiscTexts[misc::kCurrentFiles].view());
  screen.WriteLine();
  FileNameList list;
  ShowDataFiles(pattern, list);
  screen.WriteLine();

  int row = screen.WhereY() + 1;
  screen.GotoXY(2, row);
  PStr<40> prompt = prompt_text;
  prompt += " (";
  prompt += MiscTexts[misc::kEscToCancel].view();
  prompt += ")";
  screen.Write(prompt.view());
  // The prompt starts in column 2, so one of 20 characters fills columns 2 to 21 and the field
  // begins at 22.
  int field_x = prompt.size() + 2;

  PStr<8> name;
  for (;;) {
    char last_key = 0;
    do {
      // Up, Tab and Down also end an edit but have no meaning here: the field is entered again
      // with the text kept and the cursor back at its start.
      EditField(name, kNameCells, field_x, row, FieldTerminators, last_key);
    } while (last_key != edit::kReturn && last_key != edit::kCtrlEnd && last_key != edit::kEsc);

    RemoveForbiddenChars(name);
    // Tested after the cleaning, so an answer such as "*.*", which cleans to nothing, cancels just
    // as Esc does.
    if (name.empty() || last_key == edit::kEsc) {
      full_name.Clear();
      CloseWindow();
      return false;
    }

    std::string test = name.str() + std::string(PatternExtension(pattern));
    bool exists = FileExistsInDataDir(test);
    if (wanted == NameWanted::kExisting && !exists) {
      ShowAlert(kAlertFileSetMissing);
    } else if (wanted == NameWanted::kNew && exists) {
      ShowAlert(kAlertFileSetExists);
    } else {
      break;
    }
    // After an alert the next try starts from an empty field.
    name.Clear();
  }

  full_name = DataPathPrefix().str() + UpperCase(name.view());
  CloseWindow();
  return true;
}

}  // namespace

bool FileExistsInDataDir(std::string_view name) {
  PStr<80> cut = name;
  // The lookup is a directory search, so a name with wildcards counts as present when anything
  // matches.
  return !Services().files->FindFiles(DataPathPrefix().str() + cut.str()).empty();
}

void ListDataFiles(std::string_view pattern, FileNameList& list) {
  PStr<8> cut = pattern;
  std::vector<std::string> bases;
  for (const DirEntry& entry : Services().files->FindFiles(DataPathPrefix().str() + cut.str())) {
    std::string_view base = entry.Name;
    // Entries that differ only after the first dot each add their base, so a base can appear
    // twice.
    bases.emplace_back(base.substr(0, base.find('.')));
  }
  // In the order of the names, as a reader looks for one, whatever the
  // directory's own order; letters of either case together.
  std::sort(bases.begin(), bases.end(), [](const std::string& a, const std::string& b) {
    // Names equal in capitals are ordered by their own characters, "OAK" before "oak", so the
    // result does not depend on the order the directory gave.
    const std::string upper_a = UpperCase(a), upper_b = UpperCase(b);
    return upper_a != upper_b ? upper_a < upper_b : a < b;
  });
  list.Count = 0;
  for (const std::string& base : bases) {
    // The limit is applied after the sort; what is kept is the start of the ordered list, not the
    // first 50 entries found.
    if (list.Count >= static_cast<int16_t>(list.Names.size())) break;
    list.Names[list.Count++] = base;
  }
}

void ShowDataFiles(std::string_view pattern, FileNameList& list) {
  Screen& screen = TheScreen();
  ListDataFiles(pattern, list);
  for (int i = 1; i <= list.Count; ++i) {
    const PStr<8>& name = list.Names[i - 1];
    // A name has at most 8 characters, so at least one blank parts it from its neighbour; "OAKS"
    // gets five.
    screen.Write(RepeatChar(' ', kListColumnWidth - name.size()));
    screen.Write(name.view());
    // The row breaks after names 5, 10 and so on to 45. The 50th gets no break, as the prompt ends
    // that line itself.
    if (i % kNamesPerRow == 0 && i != static_cast<int>(list.Names.size())) screen.WriteLine();
  }
}

bool TakeExistingFileName(PStr<80>& full_name, std::string_view given, std::string_view pattern) {
  full_name.Clear();
  // The directory keeps its last separator. With "*.DAT", "plants/OAKS.DAT" splits into "plants/"
  // and "OAKS.DAT", is looked up as "plants/OAKS.DAT" and comes back as "plants/OAKS".
  const size_t slash = given.find_last_of("/\\");
  const std::string directory(slash == std::string_view::npos ? "" : given.substr(0, slash + 1));
  std::string_view base = slash == std::string_view::npos ? given : given.substr(slash + 1);
  const std::string_view extension = PatternExtension(pattern);
  // The extension must go before the cleaning, which removes dots and would make "OAKSDAT" of
  // "OAKS.DAT". A base that is nothing but the extension is not shortened.
  if (!extension.empty() && base.size() > extension.size() &&
      EqualIgnoringCase(base.substr(base.size() - extension.size()), extension))
    base.remove_suffix(extension.size());
  const std::string name = UpperCase(WithoutForbiddenChars(std::string(base)));
  const std::string location = slash == std::string_view::npos ? DataPathPrefix().str() : directory;
  const std::string file = location + name + std::string(extension);
  // A name longer than the engine keeps would open some other file.
  if (name.empty() || file.size() > static_cast<size_t>(kMaxFileNameLength) ||
      Services().files->FindFiles(file).empty()) {
    ShowAlert(kAlertFileSetMissing);
    return false;
  }
  full_name = location + name;
  return true;
}

bool AskExistingFileName(PStr<80>& full_name, std::string_view prompt, std::string_view pattern) {
  return AskFileName(full_name, prompt, pattern, NameWanted::kExisting);
}

bool AskNewFileName(PStr<80>& full_name, std::string_view prompt, std::string_view pattern) {
  return AskFileName(full_name, prompt, pattern, NameWanted::kNew);
}

}  // namespace kv
