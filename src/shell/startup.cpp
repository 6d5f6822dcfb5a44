#include "shell/startup.hpp"

#include "edition.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "shell/defaults_file.hpp"
#include "shell/help_pages.hpp"
#include "shell/main_menu.hpp"
#include "shell/text_page.hpp"
#include "store/index_file.hpp"
#include "ui/catalog.hpp"
#include "ui/field_table.hpp"
#include "ui/keyboard.hpp"
#include "ui/menus.hpp"
#include "ui/meter.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

void InitSystem() {
  AllocateIntroPages();
  FillFormLayout();
  FillParamLayout();
  BuildCatalogs();
  BuildChoiceCatalog();
  BuildIntroPages();
  // The defaults file is read with the parameter labels in place and before
  // any window exists: a bad file is reported on the plain screen.
  LoadDefaults();
  ApplyVideoParams();
  SetDataLocation();
  // The windows take their colours from the parameters just loaded.
  SetWindowTable();
  ResetPageCache();
  InitWindows();
  InitMenuBar();
  BuildPrinterCodes();
  // The file-set extensions are constants of the edition (edition.hpp).
  Screen& screen = TheScreen();
  screen.ClearRegion();
  DrawMenuBar(1);
}

void ShowIntroduction() {
  Screen& screen = TheScreen();
  OpenWindow(WindowTable[kWinIntroduction]);
  // The page's last line, " Version number: ", leaves the cursor where the
  // version goes.
  ShowPage(*IntroPages[1]);
  screen.Write(edition::Version);
  WaitUntilKeyAvailable();
  CloseWindow();
  FreeIntroductionPage();
}

void ShutDown() {
  Screen& screen = TheScreen();
  screen.SetRegion(Region{});
  screen.SetTextColor(15);
  screen.SetTextBackground(0);
  screen.ClearRegion();
  screen.Present(true);
}

int Main(std::string_view set_name) {
  try {
    SaveCursorShape();
    InitSystem();
    ShowSetInTitle();
    ShowIntroduction();
    if (!set_name.empty()) {
      ReadKeyPress();
      OpenFileSetNamed(set_name);
      DrawMenuBar(1);  // the menus of the state the opening left
    }
    RunMainMenu();
    ShutDown();
    RestoreCursor();
    return kExitOk;
  } catch (const ProgramHalt& halt) {
    if (halt.status == kExitHangup) {
      // A hang-up ends the program as Quit would: an open file set is closed,
      // so that its headers on disk are current. A disk error while closing
      // ends the program with its own report and status.
      try {
        if (FileSetIsOpen()) CloseFileSet();
      } catch (const ProgramHalt& again) {
        RestoreCursor();
        return again.status;
      }
      ShutDown();
    }
    RestoreCursor();
    return halt.status;
  }
}

void ResetProgramState() {
  TheScreen().Reset();
  InitWindows();
  ResetParams();
  ClearParamLayout();
  ResetFileEngine();
  ResetMenuBar();
  ResetFileSet();
  FreeHelpPages();
  QuitRequested = false;
  ClearHaltReport();
}

}  // namespace kv
