/*
 * Keeps the one set of parameters in force and the values worked out from it. Numbered lookups
 * give each parameter its label, its byte and its screen place, and the layout table is filled
 * from them. The start-up steps read Params() and write their results to Derived() or the screen,
 * so they have to run after the parameters are set and again after a later change.
 */
#include "ui/system_params.hpp"

#include "edition.hpp"
#include "platform/screen.hpp"
#include "platform/services.hpp"
#include "ui/field_table.hpp"

namespace kv {

namespace {

constexpr std::string_view kCommonLabels[] = {
    "Display Type:",       "Snow Control:",       "Direct Video:",       "Data Drive:",
    "Data Path:",          "Italic On Code 1:",   "Italic On Code 2:",   "Italic On Code 3:",
    "Italic Off Code 1:",  "Italic Off Code 2:",  "Italic Off Code 3:",  "Bold On Code 1:",
    "Bold On Code 2:",     "Bold On Code 3:",     "Bold Off Code 1:",    "Bold Off Code 2:",
    "Bold Off Code 3:",    "Desktop Color:",      "Main Bkg Color:",     "Main Frg Color:",
    "Alert Bkg Color:",    "Alert Frg Color:",    "Choice Bkg Color:",   "Choice Frg Color:",
    "Menu Bar Bkg Color:", "Menu Bar Act Color:", "Menu Bar Dim Color:", "Menu Bkg Color:",
    "Menu Act Color:",     "Menu Dim Color:",
};
constexpr int kCommonCount = 30;  // the parameters before the edition's extra colours
static_assert(std::size(kCommonLabels) == kCommonCount);

constexpr std::string_view kExtraColorLabels[] = {
    "Select Frg Color:",    "Select Bkg Color:",    "Form Label Fg Color:",
    "Form Label Bg Color:", "Form Field Fg Color:", "Form Field Bg Color:",
};
constexpr int kExtraCount = edition::kHasExtraColors ? 6 : 0;
// The extra 1 is the dial pointer, which is the last parameter in both editions: 30 + 0 + 1 = 31
// or 30 + 6 + 1 = 37.
static_assert(kCommonCount + kExtraCount + 1 == edition::ParamCount);

constexpr std::string_view kDialPointerLabel = "Dial Pointer Code:";

// The screen's first column holds parameters 1..kFirstColumnCount.
constexpr int kFirstColumnCount = edition::kHasExtraColors ? 19 : 17;

// One body serves both ParamByte overloads: for a const P the returned pointer is to const. The
// null returns are cast because a deduced return type must be the same in every return statement.
template <typename P>
auto* ByteOf(P& p, int n) {
  if (n < 1 || n > edition::ParamCount) return static_cast<decltype(&p.DisplayType)>(nullptr);
  // This test must precede the ranges below: in the edition with 31 parameters, number 31 would
  // otherwise pick SelectFrgColor, and 37 would run past the colour list.
  if (n == edition::ParamCount) return &p.DialPointerCode;
  switch (n) {
    case kParamDisplayType:
      return &p.DisplayType;
    case kParamDataDrive:
      return &p.DataDrive;
    case kParamSnowControl:
    case kParamDirectVideo:
    case kParamDataPath:
      return static_cast<decltype(&p.DisplayType)>(nullptr);
    default:
      break;
  }
  // Codes come in groups of three, so 6 to 8 become elements 0 to 2, and likewise for the next
  // three groups.
  if (n <= 8) return &p.ItalicOnCodes[n - 6];
  if (n <= 11) return &p.ItalicOffCodes[n - 9];
  if (n <= 14) return &p.BoldOnCodes[n - 12];
  if (n <= 17) return &p.BoldOffCodes[n - 15];
  decltype(&p.DisplayType) colors[] = {
      &p.DesktopColor,     &p.MainBkgColor,     &p.MainFrgColor,     &p.AlertBkgColor,
      &p.AlertFrgColor,    &p.ChoiceBkgColor,   &p.ChoiceFrgColor,   &p.MenuBarBkgColor,
      &p.MenuBarActColor,  &p.MenuBarDimColor,  &p.MenuBkgColor,     &p.MenuActColor,
      &p.MenuDimColor,     &p.SelectFrgColor,   &p.SelectBkgColor,   &p.FormLabelFgColor,
      &p.FormLabelBgColor, &p.FormFieldFgColor, &p.FormFieldBgColor,
  };
  // The list has to follow the label order: 18 gives DesktopColor and 36 gives FormFieldBgColor.
  return colors[n - 18];
}

}  // namespace

SystemParams& Params() {
  static SystemParams params;
  return params;
}

std::string_view ParamLabel(int n) {
  if (n < 1 || n > edition::ParamCount) return {};
  if (n <= kCommonCount) return kCommonLabels[n - 1];
  // Number 31 takes the first extra label, 31 - 30 - 1 = 0. Without extra colours no number gets
  // here.
  if (n < edition::ParamCount) return kExtraColorLabels[n - kCommonCount - 1];
  return kDialPointerLabel;
}

uint8_t* ParamByte(SystemParams& params, int n) { return ByteOf(params, n); }
const uint8_t* ParamByte(const SystemParams& params, int n) { return ByteOf(params, n); }

ParamPlace ParamPosition(int n) {
  // The second column starts again at row 1, so with 19 rows in the first, parameter 20 stands at
  // row 1 and 37 at row 18.
  if (n <= kFirstColumnCount) return {2, static_cast<int16_t>(n), 25, static_cast<int16_t>(n)};
  auto row = static_cast<int16_t>(n - kFirstColumnCount);
  return {38, row, 61, row};
}

void FillParamLayout() {
  constexpr int16_t kUnusedWidth = 15;
  for (int n = 1; n <= edition::ParamCount; ++n) {
    FieldEntry& entry = FieldTable[kParamFieldBase + n];
    ParamPlace place = ParamPosition(n);
    entry.Label = ParamLabel(n);
    entry.LabelX = place.LabelX;
    entry.LabelY = place.LabelY;
    entry.FieldX = place.FieldX;
    entry.FieldY = place.FieldY;
    entry.Width = kUnusedWidth;
  }
}

DerivedParams& Derived() {
  static DerivedParams derived;
  return derived;
}

PStr<80> DataPathPrefix() {
  // Works on a copy, so the stored prefix stays as it is; 2 + 60 characters fit in 80.
  PStr<80> prefix = Derived().DataDrivePrefix;
  prefix += Derived().DataPath;
  return prefix;
}

// Services().console must already be set. The background is chosen after Reset, which would
// otherwise replace it with the standard attribute.
void ApplyVideoParams() {
  const SystemParams& p = Params();
  Services().console->SetDisplayType(p.DisplayType);
  // A new text mode starts from a cleared page with the standard attribute.
  TheScreen().Reset();
  // Snow control and direct video are kept and shown; the terminal has no
  // use for them.
  TheScreen().SetTextBackground(p.DesktopColor);
  Derived().DialPointer = p.DialPointerCode;
}

void SetDataLocation() {
  const SystemParams& p = Params();
  // Cleared first so that drive 0 leaves no prefix from an earlier call.
  Derived().DataDrivePrefix.Clear();
  if (p.DataDrive != 0) {
    // Drives count from 1 for A, so 3 gives '@' + 3 = 'C' and the prefix "C:".
    const char drive[] = {static_cast<char>('@' + p.DataDrive), ':'};
    Derived().DataDrivePrefix = std::string_view(drive, 2);
  }
  Derived().DataPath = p.DataPath;
}

void BuildPrinterCodes() {
  auto build = [](const std::array<uint8_t, 3>& codes) {
    PStr<3> s;
    for (uint8_t code : codes) {
      const char c = static_cast<char>(code);
      // The codes 27, 52, 0 give two characters, or three where the edition keeps NUL. The
      // explicit length 1 lets a NUL be appended as a character.
      if (edition::kPrinterCodesKeepNul || code != 0) s += std::string_view(&c, 1);
    }
    return s;
  };
  const SystemParams& p = Params();
  Derived().ItalicOn = build(p.ItalicOnCodes);
  Derived().ItalicOff = build(p.ItalicOffCodes);
  Derived().BoldOn = build(p.BoldOnCodes);
  Derived().BoldOff = build(p.BoldOffCodes);
}

// Clears the derived values too, so the printer strings and data location stay empty until their
// start-up steps run again.
void ResetParams() {
  Params() = SystemParams{};
  Derived() = DerivedParams{};
}

}  // namespace kv
