// Which terminals have a window title, the bytes that set and restore it, and
// what of a title reaches the terminal.
#include "platform/window_title.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

TEST(WindowTitleTest, WhichTerminalsHaveATitleAndHowItIsSet) {
  struct Case {
    const char* term;
    bool status_line;
    const char* to_line;
    const char* from_line;
    const char* disable_line;
    bool usable;
    const char* begin;
    const char* end;
    const char* save;
    const char* restore;
  };
  const Case cases[] = {
      // xterm's descriptions have no status line: OSC 2 by name, with the
      // title stack around it.
      {"xterm-256color", false, "", "", "", true, "\x1b]2;", "\a", "\x1b[22;0t", "\x1b[23;0t"},
      {"xterm", false, "", "", "", true, "\x1b]2;", "\a", "\x1b[22;0t", "\x1b[23;0t"},
      {"screen-256color", false, "", "", "", true, "\x1b]2;", "\a", "\x1b[22;0t", "\x1b[23;0t"},
      // tmux's description names OSC 0 as its status line.
      {"tmux-256color", true, "\x1b]0;", "\a", "\x1b]0;\a", true, "\x1b]0;", "\a", "\x1b[22;0t",
       "\x1b[23;0t"},
      // A status line of the terminal's own is emptied at the end.
      {"vt-with-line", true, "\x1b[1$}", "\x1b[0$}", "\x1b[0$~", true, "\x1b[1$}", "\x1b[0$}", "",
       "\x1b[0$~"},
      // A status line string without the flag, and terminals without a title.
      {"odd", false, "\x1b[1$}", "\x1b[0$}", "", false, "", "", "", ""},
      {"linux", false, "", "", "", false, "", "", "", ""},
      {"vt100", false, "", "", "", false, "", "", "", ""},
      {"", false, "", "", "", false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const TitleControl t =
        ChooseTitleControl(c.term, c.status_line, c.to_line, c.from_line, c.disable_line);
    EXPECT_EQ(t.usable, c.usable);
    EXPECT_EQ(t.begin, c.begin);
    EXPECT_EQ(t.end, c.end);
    EXPECT_EQ(t.save, c.save);
    EXPECT_EQ(t.restore, c.restore);
  }
}

TEST(WindowTitleTest, ControlCharactersNeverReachTheTerminal) {
  struct Case {
    std::string title;
    bool utf8;
    std::string sent;
  };
  const std::string dash = "\xE2\x80\x93";
  const Case cases[] = {
      {"KVW " + dash + " DEMO", true, "KVW " + dash + " DEMO"},
      {"KVW " + dash + " DEMO", false, "KVW - DEMO"},
      {"KVG", false, "KVG"},
      // A name that would end the sequence and start another one.
      {"KVW " + dash + " A\a\x1b]2;pwned\x1b\\B", true, "KVW " + dash + " A]2;pwned\\B"},
      {"A\x7f"
       "B\xC2\x9B"
       "C",
       true, "ABC"},  // DEL and the C1 CSI
      {"\xC3\xA4pfel", true, "\xC3\xA4pfel"},
      {"\xC3\xA4pfel", false, "?pfel"},
      {"bad\xFF\xC3", true, "bad"},  // broken UTF-8 is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.title));
    EXPECT_EQ(TitleText(c.title, c.utf8), c.sent);
  }
}

}  // namespace
}  // namespace kv
