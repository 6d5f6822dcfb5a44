// The progress meter of whole-file operations, and the cursor-shape service.
//
// The meter is a dial drawn in the current window: a title, a scale from 0
// to 100 percent with a tick every 2 percent, the percent labels under it and
// a pointer character that moves above the scale as the work advances. The
// text cursor is the meter's memory: after each move it stands on the
// pointer, and is hidden from the first move until the pointer reaches 100
// percent.
//
// The cursor shape the program found at start-up is saved once and given
// back when the program ends, on every way out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The 51 characters of the scale (code page 437) and the 53 of the label line.
std::string MeterScaleLine();
std::string MeterLabelLine();

// Where the meter stands in the current window's interior (1-based, relative
// to the window).
struct MeterGeometry {
  int Origin = 0;      // column of the 0 percent end of the scale
  int PointerRow = 0;  // the pointer moves on this row
  int ScaleRow = 0;
  int LabelRow = 0;
  bool Fits = false;  // the interior is at least 55 columns by 8 rows
};
MeterGeometry CurrentMeterGeometry();

// Draws the title, the scale and the labels in the current window and hands
// the page to the console. A window too small for the meter is a fatal stop
// ("Window too small").
void StartMeter(std::string_view title);

// Moves the pointer to current of total (total > 0). Draws only when the
// pointer's column changes, which happens at most 51 times a meter, and hands
// each such step to the console, which shows it as its frame rate allows;
// called once a record, it otherwise only lets the console show a step it
// passed over.
void MoveMeter(int32_t current, int32_t total, char pointer);

// Makes the text cursor invisible.
void HideCursor();
// Gives the text cursor the shape saved at start-up.
void RestoreCursor();

// Called once at start-up, before anything changes the cursor: keeps the
// console's cursor shape for RestoreCursor. A monochrome display (video mode
// 7) that reports lines 6 to 7 gets lines 12 to 13, its own normal cursor.
// The program's entry calls RestoreCursor on every way out.
inline constexpr int kStartVideoMode = 3;
void SaveCursorShape(int video_mode = kStartVideoMode);
// The shape RestoreCursor gives back.
uint16_t SavedCursorShape();

}  // namespace kv
