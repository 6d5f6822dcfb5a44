#include <gtest/gtest.h>

#include <string>

#include "platform/display_style.hpp"

namespace kv {
namespace {

std::string Describe(const CellLook& l) {
  std::string out =
      l.colour ? "fore " + std::to_string(l.fore) + " back " + std::to_string(l.back) : "mono";
  if (l.bold) out += " bold";
  if (l.underline) out += " underline";
  if (l.reverse) out += " reverse";
  if (l.blink) out += " blink";
  if (l.blank) out += " blank";
  return out;
}

TEST(DisplayStyleTest, PcColoursInTerminalOrder) {
  // black, blue, green, cyan, red, magenta, brown, light grey, then bright.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(PcToTerminalColour(pc), expected[pc]) << "PC " << pc;
}

TEST(DisplayStyleTest, HowAttributesLook) {
  struct Case {
    uint8_t attribute;
    int display_type;
    int colours;
    const char* look;
  };
  const Case cases[] = {
      // Colour, sixteen colours: bright foregrounds are colours 8..15.
      {0x1E, 3, 256, "fore 11 back 4"},
      {0x4F, 3, 16, "fore 15 back 1"},
      {0x9E, 3, 16, "fore 11 back 4 blink"},
      {0xF0, 3, 16, "fore 0 back 7 blink"},  // background: low three bits only
      // Eight colours: brightness as bold.
      {0x1E, 3, 8, "fore 3 back 4 bold"},
      // Monochrome adapter (type 7).
      {0x07, 7, 256, "mono"},
      {0x01, 7, 256, "mono underline"},
      {0x09, 7, 256, "mono bold underline"},
      {0x70, 7, 256, "mono reverse"},
      {0x0F, 7, 256, "mono bold"},
      {0x87, 7, 256, "mono blink"},
      {0x00, 7, 256, "mono blank"},
      // Colour adapter in black and white (type 2), and a terminal without
      // colours: a lighter background is reverse video.
      {0x70, 2, 256, "mono reverse"},
      {0x30, 2, 256, "mono reverse"},
      {0x1F, 2, 256, "mono bold"},
      {0x1E, 3, 0, "mono bold"},
      {0x77, 3, 0, "mono blank"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Describe(LookOf(c.attribute, c.display_type, c.colours)), c.look)
        << "attribute " << int(c.attribute) << " type " << c.display_type << " colours "
        << c.colours;
}

TEST(DisplayStyleTest, AsciiStandInsForFrameAndMeter) {
  // The window frame, then the meter's scale and pointer.
  const std::string frame = "\xD5\xCD\xB8\xB3\xD4\xBE";
  const std::string meter = "\xC6\xCF\xD8\xB5\x19";
  std::string shown;
  for (char c : frame + meter) shown += AsciiStandIn(static_cast<uint8_t>(c));
  EXPECT_EQ(shown,
            "+=+|++"
            "+=++v");
  EXPECT_EQ(AsciiStandIn('A'), 'A');
  EXPECT_EQ(AsciiStandIn(0xC4), '-');
  EXPECT_EQ(AsciiStandIn(0x00), ' ');
  EXPECT_EQ(AsciiStandIn(0x82), '?');
}

}  // namespace
}  // namespace kv
