// The printing break: after each record of a printout the user may pause or
// stop it, and a printer that stops responding is waited for.
//
// It is called while the Print File window (window 5) is open and shows its
// key legend, "P)ause, Q)uit", at column 5, row 4; the questions it asks
// stand in the legend's place.
#pragma once

namespace kv {

// A waiting P (or p) pauses until C or Q; Q stops. After any key the printer
// is tested: while it does not respond, alert 8 asks to continue (C) or quit
// (Q). No key waiting: false at once, the printer untested. True when the
// printout is to stop.
bool CheckPrintBreak();

}  // namespace kv
