#include "shell/system_command.hpp"

#include <algorithm>

#include "edition.hpp"
#include "platform/screen.hpp"
#include "shell/defaults_file.hpp"
#include "ui/catalog.hpp"
#include "ui/field_table.hpp"
#include "ui/keyboard.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

constexpr size_t kLabelWidth = 20;
constexpr std::string_view kEditingNote = "    See documentation for System Parameter Editing.";
constexpr std::string_view kPressAnyKey = "                   Press any key to continue";

// Where parameter n's label text begins: labels stand right-aligned in a
// field of kLabelWidth.
int LabelTextColumn(int n) {
  const FieldEntry& entry = FieldTable[kParamFieldBase + n];
  const auto length = static_cast<size_t>(entry.Label.size());
  return entry.LabelX + static_cast<int>(kLabelWidth - std::min(length, kLabelWidth));
}

// The columns a value may fill: up to one blank before the label of the
// parameter to its right on the same row, else to the window's right edge.
// Only a long data path ever needs the limit.
size_t ValueRoom(int n, int interior_width) {
  const FieldEntry& entry = FieldTable[kParamFieldBase + n];
  int end = interior_width + 1;
  for (int m = 1; m <= edition::ParamCount; ++m) {
    const FieldEntry& other = FieldTable[kParamFieldBase + m];
    if (other.LabelY == entry.FieldY && other.LabelX > entry.FieldX)
      end = std::min(end, LabelTextColumn(m) - 1);
  }
  return static_cast<size_t>(std::max(end - entry.FieldX, 0));
}

}  // namespace

std::string ParamValueText(int n) {
  const SystemParams& p = Params();
  switch (n) {
    case kParamSnowControl:
      return p.SnowControl ? "On" : "Off";
    case kParamDirectVideo:
      return p.DirectVideo ? "On" : "Off";
    case kParamDataPath:
      return p.DataPath.str();
    default:
      if (const uint8_t* byte = ParamByte(p, n)) return std::to_string(*byte);
      return {};
  }
}

void ShowSystemParameters() {
  Screen& screen = TheScreen();
  OpenWindow(WindowTable[kWinSystemParams]);
  const Region inside = ActiveRegion();
  const int interior_width = inside.X2 - inside.X1 + 1;
  for (int n = 1; n <= edition::ParamCount; ++n) {
    const FieldEntry& entry = FieldTable[kParamFieldBase + n];
    // The label's leading blanks are the cleared window's own, so that a
    // value to the left keeps the room up to the label's text.
    screen.GotoXY(LabelTextColumn(n), entry.LabelY);
    screen.Write(entry.Label.view());
    screen.GotoXY(entry.FieldX, entry.FieldY);
    std::string value = ParamValueText(n);
    value.resize(std::min(value.size(), ValueRoom(n, interior_width)));
    screen.Write(value);
  }
  screen.GotoXY(5, 20);
  screen.Write(kEditingNote);
  screen.GotoXY(1, 21);
  screen.Write(kPressAnyKey);
  WriteDefaultsFile();
  WaitUntilKeyAvailable();
  CloseWindow();
}

}  // namespace kv
