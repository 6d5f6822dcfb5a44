// A small program on the real terminal console for the end-to-end tests.
//
// It shows a page with code page 437 frame, meter and glyph characters and a
// few attributes, and writes every key it reads as "N=<count> K=<X|C><code>;"
// (X for an extended key, C for a character), with the last few keys below.
// Some keys are also commands:
//   q      ends with status 0
//   !      a fatal stop: a halt report, then status 1
//   h / s  hides / shows the cursor
//   b      sounds the bell
//   m / g / c   display type 7 / 2 / 3
//   w      long work: many pages presented without waiting, then "WORK DONE"
//   l      long work that presents one page at once after the last (so that
//          the frame rate holds it back) and then, for three seconds, only
//          lets the console show what it held back, then "LONG DONE"
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/console.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "platform/terminal_console.hpp"

namespace kv {
namespace {

std::string KeyText(KeyPress key) {
  return std::string(key.Extended ? "X" : "C") + std::to_string(key.Code);
}

void WriteAt(Screen& screen, int column, int row, std::string_view bytes, uint8_t attribute) {
  for (size_t i = 0; i < bytes.size(); ++i)
    screen.PutCell(column + static_cast<int>(i), row, static_cast<uint8_t>(bytes[i]), attribute);
}

void DrawFixedPart(Screen& screen) {
  screen.Reset();
  // A window frame: double top and bottom, single sides.
  std::string top = "\xD5" + std::string(30, '\xCD') + "\xB8";
  std::string bottom = "\xD4" + std::string(30, '\xCD') + "\xBE";
  WriteAt(screen, 1, 1, top, 0x1E);
  WriteAt(screen, 10, 1, " Console probe ", 0x1E);
  for (int row = 2; row <= 4; ++row) {
    WriteAt(screen, 1, row, "\xB3", 0x1E);
    WriteAt(screen, 2, row, std::string(30, ' '), 0x1E);
    WriteAt(screen, 32, row, "\xB3", 0x1E);
  }
  WriteAt(screen, 1, 5, bottom, 0x1E);
  // Meter scale, glyphs of the control codes and of the upper half.
  WriteAt(screen, 3, 2, "\xC6\xCF\xCF\xCF\xCF\xD8\xCF\xCF\xCF\xCF\xB5", 0x1E);
  WriteAt(screen, 3, 3, "\x01\x19\x82\xB0\xDB\xE1", 0x1E);
  // Attributes: red on black, brown on blue, bright white on red, blinking
  // green, mono underline (1), reverse (0x70), bright (0x0F).
  WriteAt(screen, 1, 7, "RED", 0x04);
  WriteAt(screen, 5, 7, "BROWNONBLUE", 0x16);
  WriteAt(screen, 17, 7, "WHITEONRED", 0x4F);
  WriteAt(screen, 28, 7, "BLINK", 0x82);
  WriteAt(screen, 34, 7, "UNDER", 0x01);
  WriteAt(screen, 40, 7, "REVERSE", 0x70);
  WriteAt(screen, 48, 7, "BRIGHT", 0x0F);
  WriteAt(screen, 1, 9, "PID=" + std::to_string(getpid()), 0x07);
  WriteAt(screen, 75, 25, "BOTTOM", 0x07);
}

int RunProbe() {
  auto console = MakeTerminalConsole();
  Services().console = console.get();
  Screen& screen = TheScreen();
  DrawFixedPart(screen);
  int count = 0;
  std::deque<std::string> history;
  std::string status = "N=0 K=none;";
  try {
    for (;;) {
      WriteAt(screen, 1, 11, status + std::string(30, ' '), 0x07);
      std::string recent;
      for (const auto& h : history) recent += h + " ";
      WriteAt(screen, 1, 12, "LAST: " + recent + std::string(40, ' '), 0x07);
      screen.GotoXY(1, 13);
      screen.Present(true);
      KeyPress key = console->ReadKey();
      ++count;
      status = "N=" + std::to_string(count) + " K=" + KeyText(key) + ";";
      history.push_back(KeyText(key));
      if (history.size() > 8) history.pop_front();
      if (key.Extended) continue;
      switch (key.Code) {
        case 'q':
          Services().console = nullptr;
          return kExitOk;
        case '!':
          AppendHaltReport("Probe stopped on request\n");
          HaltProgram(kExitFailure);
        case 'h':
          console->SetCursorShape(kCursorHidden);
          break;
        case 's':
          console->SetCursorShape(kCursorNormal);
          break;
        case 'b':
          console->Beep();
          break;
        case 'm':
          console->SetDisplayType(7);
          break;
        case 'g':
          console->SetDisplayType(2);
          break;
        case 'c':
          console->SetDisplayType(3);
          break;
        case 'w':
          for (int step = 0; step <= 200000; ++step) {
            WriteAt(screen, 1, 14, "WORK " + std::to_string(step) + "    ", 0x07);
            screen.Present(false);
          }
          WriteAt(screen, 1, 14, "WORK DONE" + std::string(10, ' '), 0x07);
          break;
        case 'l': {
          WriteAt(screen, 1, 14, "PENDING STEP" + std::string(10, ' '), 0x07);
          screen.Present(false);
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
          while (std::chrono::steady_clock::now() < until) screen.ShowPending();
          WriteAt(screen, 1, 14, "LONG DONE" + std::string(10, ' '), 0x07);
          break;
        }
        default:
          break;
      }
    }
  } catch (...) {
    Services().console = nullptr;
    throw;
  }
}

}  // namespace
}  // namespace kv

int main() {
  int status = kv::kExitFailure;
  try {
    status = kv::RunProbe();
  } catch (const kv::ProgramHalt& halt) {
    status = halt.status;
  }
  if (!kv::HaltReport().empty()) std::fputs(kv::HaltReport().c_str(), stderr);
  return status;
}
