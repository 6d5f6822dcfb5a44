// The menu bar on row 1 and its pull-down menus.
//
// The bar holds five menus, opened with F1 to F5; item k of a menu is chosen
// with Fk. A disabled menu's heading and a disabled item are shown dimmed.
// The shell fills MenuBar at start-up and, after every command, switches the
// enabled flags to the state of the file set: one open, or none.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pstr.hpp"

namespace kv {

inline constexpr int kMenuCount = 5;
inline constexpr int kMaxMenuItems = 10;

struct MenuItem {
  PStr<20> Text;
  bool Enabled = false;
};

struct MenuSpec {
  PStr<10> Title;        // heading on the bar, such as "F2-File"
  int8_t X = 1;          // column of the heading and of the pull-down's left edge
  bool Enabled = false;  // false shows the heading dimmed
  uint8_t Width = 0;     // inner width of the pull-down
  int8_t Count = 0;      // number of items, at most kMaxMenuItems
  // Item i is element i (shown on inner row i); element 0 is unused.
  std::array<MenuItem, kMaxMenuItems + 1> Items;
};

// Menu m (1..5) is element m; element 0 is unused.
extern std::array<MenuSpec, kMenuCount + 1> MenuBar;

// Menu numbers on the bar (function key Fm opens menu m).
inline constexpr int kMenuHelp = 1;
inline constexpr int kMenuFile = 2;
inline constexpr int kMenuRecord = 3;
inline constexpr int kMenuSearch = 4;
inline constexpr int kMenuUtility = 5;

// Item numbers of the File menu (function key Fk chooses item k).
inline constexpr int kFileNew = 2;
inline constexpr int kFileOpen = 3;
inline constexpr int kFileClose = 4;
inline constexpr int kFilePrint = 5;
inline constexpr int kFileInfo = 6;
inline constexpr int kFileQuit = 7;

// Switch the menus to the state with a file set open or with none open:
// New and Open against Close, Print, Info, Record and Search; the Utility
// commands only while none is open. Item 1 of every menu, Quit and the Help
// menu stay enabled in both.
void MenusForOpenFileSet();
void MenusForClosedFileSet();

// Empties the five menus (for tests; the shell fills them at start-up).
void ResetMenuBar();

// Repaints row 1 of the screen. Mode 1 is the normal bar, disabled headings
// dimmed; mode 0 dims every heading (while a pull-down is open). The text
// attribute is left at the bar's active colours.
void DrawMenuBar(int mode);

// Dims the bar, shows this menu's heading in the active colour (dimmed if
// the menu is disabled) and opens its pull-down window with the items. The
// window stays open: the caller closes it with CloseWindow.
void DrawPullDown(const MenuSpec& menu);

}  // namespace kv
