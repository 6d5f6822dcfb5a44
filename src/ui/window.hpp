// Framed pop-up windows over the saved screen.
//
// Windows are strictly nested: OpenWindow saves the whole page, the output
// region, the cursor and the text attribute on a stack of at most five levels
// and draws a frame; CloseWindow puts all of it back exactly, so a window
// leaves no trace. Misusing the stack (a sixth level, a close with none open)
// is a programming error that stops the program.
#pragma once

#include <cstdint>

#include "platform/pstr.hpp"
#include "platform/screen.hpp"

namespace kv {

struct WindowBox {
  int16_t X1 = 1, Y1 = 1, X2 = 80, Y2 = 25;  // frame corners, screen columns and rows
  int16_t Fore = 0, Back = 7;                // colours of the frame and the interior
  PStr<20> Title;                            // centred in the top edge; may be empty
};

inline constexpr int MaxWindowDepth = 5;

// No window open; the active region is the whole screen. Touches nothing else.
void InitWindows();
void OpenWindow(const WindowBox& box);
void CloseWindow();
int WindowDepth();

// The region that output and positions are relative to.
Region ActiveRegion();

}  // namespace kv
