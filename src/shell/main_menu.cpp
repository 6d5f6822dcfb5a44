#include "shell/main_menu.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "edition.hpp"
#include "exchange/export_file.hpp"
#include "exchange/import_file.hpp"
#include "exchange/merge.hpp"
#include "exchange/print_file.hpp"
#include "exchange/rebuild.hpp"
#include "plants/file_set.hpp"
#include "plants/record_commands.hpp"
#include "platform/console.hpp"
#include "platform/services.hpp"
#include "search/criteria_search.hpp"
#include "search/name_search.hpp"
#include "search/notes_search.hpp"
#include "shell/help_pages.hpp"
#include "shell/system_command.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/keyboard.hpp"
#include "ui/menus.hpp"
#include "ui/window.hpp"

namespace kv {

bool QuitRequested = false;

namespace {

using Command = void (*)();

struct MenuText {
  std::string_view title;
  std::array<std::string_view, kMaxMenuItems> items;  // item k is element k - 1
};

const std::array<MenuText, kMenuCount>& MenuTexts() {
  static const std::string about = "F6-About " + std::string(edition::ShortName);
  static const std::array<MenuText, kMenuCount> texts = {{
      {"F1-Help",
       {"F1-Close Menu", "F2-File", "F3-Record", "F4-Search", "F5-Utility", about, "F7-About NDV",
        "F8-About ZBX/QVR", "F9-Disclaimer"}},
      {"F2-File",
       {"F1-Close Menu", "F2-New", "F3-Open", "F4-Close", "F5-Print", "F6-Info", "F7-Quit"}},
      {"F3-Record", {"F1-Close Menu", "F2-Add", "F3-Modify", "F4-Delete"}},
      {"F4-Search",
       {"F1-Close Menu", "F2-Scientific Name", "F3-Common Name", "F4-Criteria", "F5-Notes"}},
      {"F5-Utility",
       {"F1-Close Menu", "F2-System", "F3-Merge", "F4-Import", "F5-Export", "F6-Rebuild"}},
  }};
  return texts;
}

// Runs the command of item k from a menu's table; item 1 runs nothing.
void RunItem(const Command* commands, int count, int k) {
  if (k >= 1 && k <= count && commands[k - 1] != nullptr) commands[k - 1]();
}

// The help and about pages of Help items F2..F9: the File and Record
// topics have two pages each, every other topic one.
void ShowHelp(int k) {
  static constexpr int kFirstPage[] = {0, 0, 1, 3, 5, 6, 7, 8, 9, 10};
  static constexpr int kLastPage[] = {0, 0, 2, 4, 5, 6, 7, 8, 9, 10};
  if (k >= 2 && k <= 9) ShowHelpTopic(kFirstPage[k], kLastPage[k]);
}

}  // namespace

void InitMenuBar() {
  ResetMenuBar();
  int x = 1;
  for (int m = 1; m <= kMenuCount; ++m) {
    const MenuText& text = MenuTexts()[m - 1];
    MenuSpec& menu = MenuBar[m];
    menu.Title = text.title;
    menu.X = static_cast<int8_t>(x);
    x += menu.Title.size() + 2;
    int longest = 0;
    int count = 0;
    for (std::string_view item : text.items) {
      if (item.empty()) break;
      ++count;
      menu.Items[count].Text = item;
      menu.Items[count].Enabled = true;
      longest = std::max(longest, menu.Items[count].Text.size());
    }
    menu.Count = static_cast<int8_t>(count);
    menu.Width = static_cast<uint8_t>(longest + 1);
    menu.Enabled = true;
  }
  MenusForClosedFileSet();
}

int ReadFunctionKey(int lo, int hi) {
  for (;;) {
    KeyPress key = ReadKeyPress();
    if (key.Extended && key.Code >= scan::kF1 - 1 + lo && key.Code <= scan::kF1 - 1 + hi)
      return key.Code - (scan::kF1 - 1);
  }
}

int ChooseMenuItem(int m) {
  const MenuSpec& menu = MenuBar[m];
  DrawPullDown(menu);
  int k;
  do {
    k = ReadFunctionKey(1, menu.Count);
  } while (!menu.Items[k].Enabled);
  CloseWindow();
  return k;
}

void HelpMenu() {
  int k = ChooseMenuItem(kMenuHelp);
  if (k >= 2) ShowHelp(k);
}

void FileMenu() {
  static constexpr Command kCommands[] = {
      nullptr,       // F1 Close Menu
      NewFileSet,    // F2 New
      OpenFileSet,   // F3 Open
      CloseFileSet,  // F4 Close
      PrintFile,     // F5 Print
      ShowFileInfo,  // F6 Info
      Quit,          // F7 Quit
  };
  RunItem(kCommands, std::size(kCommands), ChooseMenuItem(kMenuFile));
}

void RecordMenu() {
  static constexpr Command kCommands[] = {
      nullptr,        // F1 Close Menu
      AddRecords,     // F2 Add
      ModifyRecords,  // F3 Modify
      DeleteRecords,  // F4 Delete
  };
  RunItem(kCommands, std::size(kCommands), ChooseMenuItem(kMenuRecord));
}

void SearchMenu() {
  static constexpr Command kCommands[] = {
      nullptr,           // F1 Close Menu
      SearchBySciName,   // F2 Scientific Name
      SearchByComName,   // F3 Common Name
      SearchByCriteria,  // F4 Criteria
      SearchByNotes,     // F5 Notes
  };
  RunItem(kCommands, std::size(kCommands), ChooseMenuItem(kMenuSearch));
}

void UtilityMenu() {
  static constexpr Command kCommands[] = {
      nullptr,               // F1 Close Menu
      ShowSystemParameters,  // F2 System
      MergeFiles,            // F3 Merge
      ImportFile,            // F4 Import
      ExportFile,            // F5 Export
      RebuildCommand,        // F6 Rebuild
  };
  RunItem(kCommands, std::size(kCommands), ChooseMenuItem(kMenuUtility));
}

void Quit() {
  if (FileSetIsOpen()) CloseFileSet();
  QuitRequested = true;
}

void ShowSetInTitle() {
  Console* console = Services().console;
  if (console == nullptr) return;
  std::string title(edition::ShortName);
  if (FileSetIsOpen()) {
    // The set's own name, without the data location in front.
    std::string_view name = TheFileSet().OpenName.view();
    const size_t cut = name.find_last_of(":\\/");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
    title += " \xE2\x80\x93 ";  // an en dash, in UTF-8
    title += name;
  }
  console->SetTitle(title);
}

void RunMainMenu() {
  QuitRequested = false;
  do {
    ShowSetInTitle();
    switch (ReadFunctionKey(1, 6)) {
      case kMenuHelp:
        HelpMenu();
        break;
      case kMenuFile:
        FileMenu();
        break;
      case kMenuRecord:
        RecordMenu();
        break;
      case kMenuSearch:
        SearchMenu();
        break;
      case kMenuUtility:
        UtilityMenu();
        break;
      default:
        break;  // F6 opens nothing
    }
    DrawMenuBar(1);
  } while (!QuitRequested);
}

}  // namespace kv
