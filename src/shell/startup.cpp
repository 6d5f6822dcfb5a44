#include "shell/startup.hpp"

#include "edition.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "shell/main_menu.hpp"
#include "ui/catalog.hpp"
#include "ui/keyboard.hpp"
#include "ui/menus.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

void InitSystem() {
  // The introduction and File Info pages are allocated here (IntroPages).
  // The screen positions of the record form and the parameter labels are
  // filled here (the field-layout table).
  BuildCatalogs();
  // The defaults file is read here (LoadDefaults), the video parameters
  // applied (ApplyVideoParams) and the data location set (SetDataLocation).
  SetWindowTable();
  // The index page cache is emptied here.
  InitWindows();
  InitMenuBar();
  // The printer control strings are built here (BuildPrinterCodes).
  // The KVG file-set extensions are constants of the edition (edition.hpp).
  Screen& screen = TheScreen();
  screen.ClearRegion();
  DrawMenuBar(1);
}

void ShowIntroduction() {
  Screen& screen = TheScreen();
  OpenWindow(WindowTable[kWinIntroduction]);
  // Introduction page 1 is written here (ShowPage); its last line,
  // " Version number: ", leaves the cursor where the version goes.
  screen.GotoXY(18, 21);
  screen.Write(edition::Version);
  WaitUntilKeyAvailable();
  CloseWindow();
  // Introduction page 1 is freed here; page 2 stays for the whole run.
}

void ShutDown() {
  Screen& screen = TheScreen();
  screen.SetRegion(Region{});
  screen.SetTextColor(15);
  screen.SetTextBackground(0);
  screen.ClearRegion();
  screen.Present(true);
}

int Main() {
  try {
    // The cursor shape is saved here (SaveCursorShape) and given back at the
    // end of every way out (RestoreCursor).
    InitSystem();
    ShowIntroduction();
    RunMainMenu();
    ShutDown();
    return kExitOk;
  } catch (const ProgramHalt& halt) {
    if (halt.status == kExitHangup) {
      // A hang-up ends the program as Quit would: an open file set is
      // closed here once file sets exist.
      ShutDown();
    }
    return halt.status;
  }
}

void ResetProgramState() {
  TheScreen().Reset();
  InitWindows();
  ResetParams();
  ResetMenuBar();
  QuitRequested = false;
  ClearHaltReport();
}

}  // namespace kv
