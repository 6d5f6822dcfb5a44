// The menu bar on row 1 and its pull-down menus.
//
// The bar holds five menus, opened with F1 to F5; item k of a menu is chosen
// with Fk. A disabled menu's heading and a disabled item are shown dimmed.
// The contents and the enabled flags belong to the shell, which fills
// MenuBar at start-up and switches the flags when a file set is opened or
// closed; this unit only paints them.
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
