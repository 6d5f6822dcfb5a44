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
  for (int n = 1; n <= edition::ParamCount; ++n) {
    const FieldSpec& spec = FieldTable[kParamFieldBase + n];
    std::string_view label = spec.Label.view();
    screen.GotoXY(spec.LabelX, spec.LabelY);
    screen.Write(std::string(kLabelWidth - std::min(label.size(), kLabelWidth), ' '));
    screen.Write(label);
    screen.GotoXY(spec.FieldX, spec.FieldY);
    screen.Write(ParamValueText(n));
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
