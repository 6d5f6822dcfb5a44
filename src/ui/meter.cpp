#include "ui/meter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/console.hpp"
#include "platform/halt.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"

namespace kv {

namespace {

constexpr int kScaleLength = 51;
constexpr int kLabelLength = 53;
constexpr int kPointerSteps = kScaleLength - 1;  // columns from 0 to 100 percent

constexpr char kScaleStart = static_cast<char>(198);  // ╞
constexpr char kScaleCross = static_cast<char>(216);  // ╪
constexpr char kScaleTick = static_cast<char>(207);   // ╧
constexpr char kScaleEnd = static_cast<char>(181);    // ╡

constexpr uint16_t kMonoDefaultShape = 0x0607;
constexpr uint16_t kMonoNormalShape = 0x0C0D;
constexpr int kMonochromeMode = 7;

uint16_t& SavedShape() {
  static uint16_t shape = kCursorNormal;
  return shape;
}

}  // namespace

std::string MeterScaleLine() {
  std::string line(kScaleLength, kScaleTick);
  line.front() = kScaleStart;
  for (int n = 11; n < kScaleLength; n += 10) line[n - 1] = kScaleCross;
  line.back() = kScaleEnd;
  return line;
}

std::string MeterLabelLine() {
  std::string line(kLabelLength, ' ');
  line.replace(0, 2, "0%");
  line.replace(9, 3, "20%");
  line.replace(19, 3, "40%");
  line.replace(29, 3, "60%");
  line.replace(39, 3, "80%");
  line.replace(49, 4, "100%");
  return line;
}

MeterGeometry CurrentMeterGeometry() {
  Region r = TheScreen().GetRegion();
  int w = (r.X2 - r.X1 + 1) - 1;
  int h = (r.Y2 - r.Y1 + 1) - 1;
  MeterGeometry g;
  g.Origin = (w - kLabelLength) / 2 + 2;
  g.PointerRow = h / 2;
  g.ScaleRow = h / 2 + 1;
  g.LabelRow = h / 2 + 2;
  g.Fits = w > kLabelLength && h > 6;
  return g;
}

void StartMeter(std::string_view title) {
  Screen& screen = TheScreen();
  MeterGeometry g = CurrentMeterGeometry();
  if (!g.Fits) {
    constexpr std::string_view kMessage = "Window too small";
    screen.WriteLine(kMessage);
    AppendHaltReport(kMessage);
    AppendHaltReport("\n");
    HaltProgram(kExitFailure);
  }
  screen.GotoXY(g.Origin, 2);
  screen.Write(title);
  screen.GotoXY(g.Origin, g.ScaleRow);
  screen.Write(MeterScaleLine());
  screen.GotoXY(g.Origin, g.LabelRow);
  screen.Write(MeterLabelLine());
  // The meter is the only sign of life during the work: the terminal gets
  // it now, not at the next key wait.
  screen.Present(false);
}

void MoveMeter(int32_t current, int32_t total, char pointer) {
  if (total <= 0) return;
  Screen& screen = TheScreen();
  MeterGeometry g = CurrentMeterGeometry();
  Region r = screen.GetRegion();
  // A current beyond total puts the pointer right of the scale; keep it
  // inside the window all the same.
  // current / total * 100 / 2, multiplied out first so that an exact even
  // percentage is not lost to rounding.
  double steps = std::trunc(static_cast<double>(current) * 50.0 / total);
  int last_column = r.X2 - r.X1 + 1;
  int x = static_cast<int>(std::clamp(g.Origin + steps, 1.0, static_cast<double>(last_column)));
  int old_x = screen.WhereX();
  if (old_x == x) {
    // A frame the console passed over for its rate is shown once it is due.
    screen.ShowPending();
    return;
  }
  HideCursor();
  screen.GotoXY(x, g.PointerRow);
  screen.Write(pointer);
  screen.GotoXY(old_x, g.PointerRow);
  screen.Write(' ');
  screen.GotoXY(x, g.PointerRow);
  if (x == g.Origin + kPointerSteps) RestoreCursor();
  // Each step to the terminal, as often as its frame rate allows.
  screen.Present(false);
}

void HideCursor() { Services().console->SetCursorShape(kCursorHidden); }

void RestoreCursor() { Services().console->SetCursorShape(SavedShape()); }

void SaveCursorShape(int video_mode) {
  uint16_t shape = Services().console->CursorShape();
  if (video_mode == kMonochromeMode && shape == kMonoDefaultShape) shape = kMonoNormalShape;
  SavedShape() = shape;
}

uint16_t SavedCursorShape() { return SavedShape(); }

}  // namespace kv
