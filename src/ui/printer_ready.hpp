// Whether the printer would take output now.
#pragma once

namespace kv {

// True exactly when the printer on the port is selected, not busy and
// without error. Port 0 is LPT1, the only one there is; with no printer
// installed, or for any other port, the answer is false.
bool PrinterReady(int port);

}  // namespace kv
