// The program's state below the shell, for the tests of the layers that run
// without it (plants and up): start-up's own steps in start-up's order, with
// the standard parameters, leaving out what only the shell does (the
// introduction and help pages, the defaults file, the menu bar).
//
//   void SetUp() override { StartBelowShell(); }
//   void TearDown() override { ResetBelowShell(); }
#pragma once

#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/form_layout.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "store/index_file.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"
#include "ui/ui_state.hpp"
#include "ui/window.hpp"

namespace kv {

// Each layer's reset, from the screen to the file set.
inline void ResetBelowShell() {
  TheScreen().Reset();
  ResetUiState();
  ResetFileEngine();
  ResetFileSet();
  ClearHaltReport();
}

// The layouts, catalogs and choice lists built, the values derived from the
// standard parameters, the window table's colours, no window open and the
// screen cleared in the desktop colour. Needs a console installed.
inline void StartBelowShell() {
  ResetBelowShell();
  FillFormLayout();
  FillParamLayout();
  BuildCatalogs();
  BuildChoiceCatalog();
  ApplyVideoParams();
  SetDataLocation();
  SetWindowTable();
  ResetPageCache();
  InitWindows();
  BuildPrinterCodes();
  TheScreen().ClearRegion();
}

}  // namespace kv
