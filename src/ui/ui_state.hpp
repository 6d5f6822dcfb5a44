// The ui layer's state as before start-up, for a new start and for tests.
//
// The layer's globals that change while the program runs go back to where
// they start: no window open (the whole screen the active region), the
// standard parameters with nothing derived from them yet, no System
// Parameters entries in the field-layout table, empty menus. The catalogs and
// the record form's entries, filled once at start-up and only read after,
// are kept.
#pragma once

namespace kv {

void ResetUiState();

}  // namespace kv
