// The system parameters: display, data location, printer codes, colours and
// the meter's pointer, and the values derived from them at start-up.
//
// They are set once while the program starts (the defaults file or the
// standard defaults) and read everywhere after; only DialPointer changes
// later, when a KVW notes search sets it.
#pragma once

#include <array>
#include <cstdint>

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
};

// The parameters in force.
SystemParams& Params();

// Values derived from the parameters at start-up.
struct DerivedParams {
  PStr<2> DataDrivePrefix;  // "" or a drive letter and ":"
  PStr<60> DataPath;        // the working data path: "" or ending in "\"
  PStr<3> ItalicOn, ItalicOff, BoldOn, BoldOff;  // printer control strings
  uint16_t DialPointer = 25;                     // the meter's pointer character
};
DerivedParams& Derived();

// DataDrivePrefix followed by the data path: put in front of every file-set
// and text file name.
PStr<80> DataPathPrefix();

// Back to the standard defaults, for a new start and for tests.
void ResetParams();

}  // namespace kv
