/*
 * Returns the ui layer to its starting state through its parts' own reset functions.
 */
#include "ui/ui_state.hpp"

#include "ui/field_table.hpp"
#include "ui/menus.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

void ResetUiState() {
  InitWindows();
  ResetParams();
  ClearParamLayout();
  ResetMenuBar();
}

}  // namespace kv
