/*
 * Asks a one-key question on a single row: the numbered form looks up its prompt and passes it to
 * the other, which draws the question, reads keys until one is accepted, then erases the row from
 * x onwards.
 */
#include "ui/prompt.hpp"

#include "edition.hpp"
#include "platform/screen.hpp"
#include "ui/keyboard.hpp"
#include "ui/system_params.hpp"

namespace kv {

void AskKey(const PromptSpec& prompt, uint8_t& choice, int x, int y) {
  Screen& screen = TheScreen();
  const SystemParams& params = Params();
  screen.GotoXY(x, y);
  if constexpr (edition::kHasExtraColors) {
    screen.SetTextColor(params.SelectFrgColor);
    screen.SetTextBackground(params.SelectBkgColor);
  }
  screen.Write(prompt.Text.view());
  screen.Write('?');
  if constexpr (edition::kHasExtraColors) {
    screen.SetTextColor(params.MainFrgColor);
    screen.SetTextBackground(params.MainBkgColor);
  }
  screen.ClearToEndOfLine();

  size_t position;
  for (;;) {
    KeyPress key = ReadKeyPress();
    char c = 0;
    if (!key.Extended) {
      c = static_cast<char>(key.Code);
      // Only the typed letter is raised to a capital, so the letters in prompt.Keys must be
      // capitals to be found.
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // An extended key reads as character 0, which no prompt accepts.
    position = c == 0 ? std::string_view::npos : prompt.Keys.view().find(c);
    if (position != std::string_view::npos) break;
    Beep();
  }

  screen.GotoXY(x, y);
  screen.ClearToEndOfLine();
  // With keys "YN", pressing n finds position 1 and gives choice 2.
  choice = static_cast<uint8_t>(position + 1);
}

int AskKey(int prompt_number, int x, int y) {
  uint8_t choice = 0;
  AskKey(PromptTable.at(static_cast<size_t>(prompt_number)), choice, x, y);
  return choice;
}

}  // namespace kv
