// The terminal window's title: whether a terminal has one, the bytes that set
// it, and the bytes that give back the title it had before.
//
// A terminal has a title when its terminfo description has a status line
// (the flag hs with the strings tsl and fsl: tsl opens the line, the text
// follows, fsl closes it), or when it is one of the terminals that take
// xterm's OSC 2 sequence (ESC ] 2 ; text BEL) whatever their description
// says: TERM xterm*, tmux* and screen*. Every other terminal has none, and
// nothing is ever written to it.
//
// Where the title is set by an OSC sequence the terminal may keep a stack of
// titles (xterm's window operations 22 and 23): the title it had is pushed
// before the first title is set and popped when the program ends. Terminals
// without the stack ignore both. A status line of the terminal's own is
// emptied with dsl at the end where the description has it.
//
// The unit does no I/O: the console gives it TERM and the terminfo strings.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct TitleControl {
  bool usable = false;  // the terminal has a title
  std::string begin;    // written before the text
  std::string end;      // written after it
  std::string save;     // written once, before the first title
  std::string restore;  // written at the end, when save was written
};

// to_line is tsl already expanded for column 0; disable_line (dsl) may be
// empty.
// The terminfo names (hs, tsl, fsl, dsl) are macros of term.h, hence the
// longer names here.
TitleControl ChooseTitleControl(std::string_view term, bool status_line, std::string_view to_line,
                                std::string_view from_line, std::string_view disable_line);

// The title as the terminal is sent it: control characters (C0, DEL and, in
// UTF-8, C1) are dropped, so a name can never end the sequence or start
// another one. In a locale that is not UTF-8 an en dash becomes "-" and any
// other character beyond ASCII "?".
std::string TitleText(std::string_view utf8, bool utf8_locale);

}  // namespace kv
