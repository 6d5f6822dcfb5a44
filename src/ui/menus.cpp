/*
 * Keeps the enabled flags of the menus and paints the bar and the pull-downs from them. Switching
 * between an open and a closed file set only changes flags; the screen follows at the next draw. A
 * pull-down first repaints the bar dimmed, then writes its own heading over it, and opens its
 * window last.
 */
#include "ui/menus.hpp"

#include "platform/screen.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

std::array<MenuSpec, kMenuCount + 1> MenuBar;

void ResetMenuBar() { MenuBar = {}; }

namespace {

// Enables or disables a menu and its items 2..Count; item 1 ("F1-Close
// Menu") stays enabled in every state.
void EnableMenu(int m, bool enabled) {
  // Count must not exceed kMaxMenuItems, as it alone bounds the loop.
  MenuSpec& menu = MenuBar[m];
  menu.Enabled = enabled;
  for (int i = 2; i <= menu.Count; ++i) menu.Items[i].Enabled = enabled;
}

// The File menu has items for both states, so they are set one by one; its heading flag and Quit
// are left as they were filled.
void SetFileSetMenus(bool open) {
  MenuSpec& file = MenuBar[kMenuFile];
  file.Items[kFileNew].Enabled = !open;
  file.Items[kFileOpen].Enabled = !open;
  file.Items[kFileClose].Enabled = open;
  file.Items[kFilePrint].Enabled = open;
  file.Items[kFileInfo].Enabled = open;
  EnableMenu(kMenuRecord, open);
  EnableMenu(kMenuSearch, open);
  EnableMenu(kMenuUtility, !open);
}

}  // namespace

void MenusForOpenFileSet() { SetFileSetMenus(true); }
void MenusForClosedFileSet() { SetFileSetMenus(false); }

void DrawMenuBar(int mode) {
  Screen& screen = TheScreen();
  const SystemParams& params = Params();
  screen.GotoXY(1, 1);
  screen.SetTextColor(params.MenuBarActColor);
  screen.SetTextBackground(params.MenuBarBkgColor);
  screen.ClearToEndOfLine();
  if (mode == 0) screen.SetTextColor(params.MenuBarDimColor);
  for (int m = 1; m <= kMenuCount; ++m) {
    const MenuSpec& menu = MenuBar[m];
    screen.GotoXY(menu.X, 1);
    // In mode 0 the dim colour is already set for the whole row, so each heading takes the plain
    // branch.
    if (mode == 1 && !menu.Enabled) {
      screen.SetTextColor(params.MenuBarDimColor);
      screen.Write(menu.Title.view());
      screen.SetTextColor(params.MenuBarActColor);
    } else {
      screen.Write(menu.Title.view());
    }
  }
  if (mode == 0) screen.SetTextColor(params.MenuBarActColor);
}

void DrawPullDown(const MenuSpec& menu) {
  const SystemParams& params = Params();
  WindowBox box;
  box.X1 = menu.X;
  box.Y1 = 2;
  // The frame adds a cell on each side: X 10 and Width 20 give columns 10 to 31. Likewise 7 items
  // give rows 2 to 10, seven of them inside.
  box.X2 = static_cast<int16_t>(menu.X + menu.Width + 1);
  box.Y2 = static_cast<int16_t>(menu.Count + 3);
  box.Fore = params.MenuActColor;
  box.Back = params.MenuBkgColor;

  // The bar and heading must be drawn before the window opens, because positions then count from
  // the window's interior.
  DrawMenuBar(0);
  Screen& screen = TheScreen();
  screen.GotoXY(menu.X, 1);
  screen.SetTextColor(menu.Enabled ? params.MenuBarActColor : params.MenuBarDimColor);
  screen.Write(menu.Title.view());

  OpenWindow(box);
  for (int i = 1; i <= menu.Count && i <= kMaxMenuItems; ++i) {
    const MenuItem& item = menu.Items[i];
    screen.GotoXY(1, i);
    if (item.Enabled) {
      screen.Write(item.Text.view());
    } else {
      screen.SetTextColor(params.MenuDimColor);
      screen.Write(item.Text.view());
      // Back to the active colour, which the next enabled item relies on.
      screen.SetTextColor(params.MenuActColor);
    }
  }
}

}  // namespace kv
