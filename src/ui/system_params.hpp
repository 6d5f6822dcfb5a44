// The system parameters: display, data location, printer codes, colours and
// the meter's pointer, and the values derived from them at start-up.
//
// They are set once while the program starts (the defaults file or the
// standard defaults) and read everywhere after; only DialPointer changes
// later, when a KVW notes search sets it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pstr.hpp"

namespace kv {

struct SystemParams {
  uint8_t DisplayType = 3;
  bool SnowControl = false;
  bool DirectVideo = true;
  uint8_t DataDrive = 0;
  PStr<60> DataPath;
  std::array<uint8_t, 3> ItalicOnCodes{27, 52, 0};
  std::array<uint8_t, 3> ItalicOffCodes{27, 53, 0};
  std::array<uint8_t, 3> BoldOnCodes{27, 69, 0};
  std::array<uint8_t, 3> BoldOffCodes{27, 70, 0};
  uint8_t DesktopColor = 1;
  uint8_t MainBkgColor = 7;
  uint8_t MainFrgColor = 0;
  uint8_t AlertBkgColor = 4;
  uint8_t AlertFrgColor = 15;
  uint8_t ChoiceBkgColor = 2;
  uint8_t ChoiceFrgColor = 15;
  uint8_t MenuBarBkgColor = 7;
  uint8_t MenuBarActColor = 0;
  uint8_t MenuBarDimColor = 8;
  uint8_t MenuBkgColor = 7;
  uint8_t MenuActColor = 0;
  uint8_t MenuDimColor = 8;
  // KVG only; KVW keeps the defaults and never reads them.
  uint8_t SelectFrgColor = 0;
  uint8_t SelectBkgColor = 7;
  uint8_t FormLabelFgColor = 1;
  uint8_t FormLabelBgColor = 7;
  uint8_t FormFieldFgColor = 0;
  uint8_t FormFieldBgColor = 7;
  uint8_t DialPointerCode = 25;

  friend bool operator==(const SystemParams&, const SystemParams&) = default;
};

// The parameters in force.
SystemParams& Params();

// Parameters by number, in the order of the defaults file: 31 in KVW, 37 in
// KVG, whose six extra colours stand before the dial pointer.
inline constexpr int kParamDisplayType = 1;
inline constexpr int kParamSnowControl = 2;
inline constexpr int kParamDirectVideo = 3;
inline constexpr int kParamDataDrive = 4;
inline constexpr int kParamDataPath = 5;
inline constexpr int kParamFirstCode = 6;  // from here on every parameter is a byte

// The label of parameter n (1..ParamCount), colon included, as it stands in
// the defaults file and on the System Parameters screen.
std::string_view ParamLabel(int n);

// The byte of numeric parameter n (1, 4 and 6..ParamCount); nullptr for the
// switches and the data path.
uint8_t* ParamByte(SystemParams& params, int n);
const uint8_t* ParamByte(const SystemParams& params, int n);

// Where parameter n stands on the System Parameters screen, inside its window.
struct ParamPlace {
  int16_t LabelX, LabelY, FieldX, FieldY;
};
ParamPlace ParamPosition(int n);

// Fills the System Parameters entries of the field-layout table (FieldTable
// entry kParamFieldBase + n for parameter n) with their labels and places.
void FillParamLayout();

// Values derived from the parameters at start-up.
struct DerivedParams {
  PStr<2> DataDrivePrefix;                       // "" or a drive letter and ":"
  PStr<60> DataPath;                             // the working data path: "" or ending in "\"
  PStr<3> ItalicOn, ItalicOff, BoldOn, BoldOff;  // printer control strings
  uint16_t DialPointer = 25;                     // the meter's pointer character
};
DerivedParams& Derived();

// DataDrivePrefix followed by the data path: put in front of every file-set
// and text file name.
PStr<80> DataPathPrefix();

// The start-up steps that follow the parameters in force. The display
// type's text mode, the video switches, the desktop colour as the current
// background and the meter's pointer:
void ApplyVideoParams();
// DataDrivePrefix and the working data path.
void SetDataLocation();
// The printer control strings from the code parameters.
void BuildPrinterCodes();

// Back to the standard defaults, for a new start and for tests.
void ResetParams();

}  // namespace kv
