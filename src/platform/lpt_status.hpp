// The status byte of a line printer, as the Linux printer drivers report it
// (LPGETSTATUS): the printer port's status lines.
//
//   bit 7  0x80  not busy (the busy line, inverted)
//   bit 5  0x20  paper out
//   bit 4  0x10  selected (on line)
//   bit 3  0x08  no error (the error line is active low)
//
// A USB printer reports bits 3 to 5 only and leaves bit 7 at 0, so the busy
// bit is read from parallel ports alone.
#pragma once

namespace kv {

bool LineStatusReady(int status, bool has_busy_line);

}  // namespace kv
