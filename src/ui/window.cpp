#include "ui/window.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/halt.hpp"
#include "ui/keyboard.hpp"

namespace kv {

namespace {

// What one OpenWindow saved, so that CloseWindow puts it all back.
struct SavedLevel {
  TextPage4K SavedScreen{};
  Region SavedRegion;
  int16_t SavedCursorX = 1;  // relative to SavedRegion
  int16_t SavedCursorY = 1;
  uint8_t SavedAttribute = 0x07;
};

struct WindowStackState {
  int depth = 0;
  std::array<SavedLevel, MaxWindowDepth + 1> levels;  // level k is element k; 0 unused
};

WindowStackState& Stack() {
  static WindowStackState stack;
  return stack;
}

// Code page 437 frame characters: double lines top and bottom, single sides.
constexpr char kTopLeft = static_cast<char>(213);
constexpr char kTopRight = static_cast<char>(184);
constexpr char kBottomLeft = static_cast<char>(212);
constexpr char kBottomRight = static_cast<char>(190);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kVertical = static_cast<char>(179);

// A misused stack is a programming error: the message is written where the
// cursor stands, the program waits for a key (leaving it unread) and stops.
[[noreturn]] void StackFault(std::string_view what) {
  Screen& screen = TheScreen();
  screen.Write('\a');
  screen.WriteLine(what);
  screen.WriteLine("Press a key to halt program");
  AppendHaltReport(std::string(what) + "\nPress a key to halt program\n");
  WaitUntilKeyAvailable();
  HaltProgram(kExitFailure);
}

void DrawFrame(const WindowBox& box) {
  Screen& screen = TheScreen();
  screen.SetRegion(Region{});
  screen.SetTextColor(box.Fore);
  screen.SetTextBackground(box.Back);

  std::string edge(static_cast<size_t>(std::max(box.X2 - box.X1 - 1, 0)), kHorizontal);
  screen.GotoXY(box.X1, box.Y1);
  screen.Write(kTopLeft + edge + kTopRight);

  int title_column = ((box.X2 - box.X1 + 1) - box.Title.size()) / 2 + box.X1;
  screen.GotoXY(title_column, box.Y1);
  screen.Write(box.Title.view());

  for (int y = box.Y1 + 1; y <= box.Y2 - 1; ++y) {
    screen.GotoXY(box.X1, y);
    screen.Write(kVertical);
    screen.GotoXY(box.X2, y);
    screen.Write(kVertical);
  }

  // Writing the bottom-right corner of the screen would scroll the whole
  // screen if it ended a row of the region, so the corner cells are placed
  // directly rather than written.
  screen.GotoXY(box.X1, box.Y2);
  screen.Write(kBottomLeft + edge);
  screen.PutCell(box.X2, box.Y2, static_cast<uint8_t>(kBottomRight), screen.Attribute());

  screen.SetRegion(Region{static_cast<int16_t>(box.X1 + 1), static_cast<int16_t>(box.Y1 + 1),
                          static_cast<int16_t>(box.X2 - 1), static_cast<int16_t>(box.Y2 - 1)});
  screen.ClearRegion();
}

}  // namespace

void InitWindows() {
  Stack().depth = 0;
  TheScreen().SetRegion(Region{});
}

void OpenWindow(const WindowBox& box) {
  WindowStackState& stack = Stack();
  if (stack.depth + 1 > MaxWindowDepth) StackFault(" Windows nested too deep");
  ++stack.depth;
  Screen& screen = TheScreen();
  SavedLevel& level = stack.levels[stack.depth];
  level.SavedScreen = screen.Page();
  level.SavedRegion = screen.GetRegion();
  level.SavedCursorX = static_cast<int16_t>(screen.WhereX());
  level.SavedCursorY = static_cast<int16_t>(screen.WhereY());
  level.SavedAttribute = screen.Attribute();
  DrawFrame(box);
}

void CloseWindow() {
  WindowStackState& stack = Stack();
  if (stack.depth < 1) StackFault(" No windows to remove");
  Screen& screen = TheScreen();
  const SavedLevel& level = stack.levels[stack.depth];
  screen.Page() = level.SavedScreen;
  screen.SetRegion(level.SavedRegion);
  screen.SetAttribute(level.SavedAttribute);
  screen.GotoXY(level.SavedCursorX, level.SavedCursorY);
  --stack.depth;
}

int WindowDepth() { return Stack().depth; }

Region ActiveRegion() { return TheScreen().GetRegion(); }

}  // namespace kv
