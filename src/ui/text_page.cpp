/*
 * Writes a stored page line by line, placing the cursor for each row whatever the line's length.
 */
#include "ui/text_page.hpp"

#include "platform/screen.hpp"

namespace kv {

std::array<std::unique_ptr<TextPage>, 3> IntroPages;

void ShowPage(const TextPage& page) {
  Screen& screen = TheScreen();
  for (int i = 1; i <= kPageLines; ++i) {
    screen.GotoXY(1, i);
    screen.Write(page.Line(i).view());
  }
}

}  // namespace kv
