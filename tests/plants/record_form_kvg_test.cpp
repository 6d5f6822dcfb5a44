// KVG's form colours: labels, field values and hints each in their own
// colours, the main colours again after each.
#include <gtest/gtest.h>

#include "plants/record_form.hpp"
#include "record_test_support.hpp"
#include "ui/field_table.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

uint8_t Attr(int fore, int back) { return static_cast<uint8_t>((back << 4) | fore); }

class KvgFormColoursTest : public record_test::FormTest {};

TEST_F(KvgFormColoursTest, LabelsFieldsAndHintsTakeTheirColours) {
  SystemParams& p = Params();
  p.FormLabelFgColor = 14;
  p.FormLabelBgColor = 1;
  p.FormFieldFgColor = 15;
  p.FormFieldBgColor = 4;
  p.SelectFrgColor = 11;
  p.SelectBkgColor = 5;
  OpenWindow(WindowTable[kWinAddRecord]);
  ShowLabels();
  ClearFields();
  PlantRec rec = record_test::Plant("Acer", "rubrum", "Red Maple");
  rec.Crit[0] = 1;
  ShowRecord(rec);
  Keys("{C-z}");
  uint8_t last = 0;
  EXPECT_EQ(EditRecord(rec, 1, 1, last), EditEnd::kFinished);
  ExpectKeysUsed();

  const Screen& screen = TheScreen();
  const auto at = [&](int x, int y) { return screen.AttrAt(x + 2, y + 2); };
  EXPECT_EQ(at(FieldTable[1].LabelX, FieldTable[1].LabelY), Attr(14, 1));
  EXPECT_EQ(at(20, 4), Attr(14, 1));  // the colon of Class
  EXPECT_EQ(at(FieldTable[1].FieldX, FieldTable[1].FieldY), Attr(15, 4));
  EXPECT_EQ(at(22, 4), Attr(15, 4));
  EXPECT_EQ(at(3, 21), Attr(11, 5));  // the hint
  EXPECT_EQ(screen.Attribute(), Attr(p.MainFrgColor, p.MainBkgColor));
}

}  // namespace
}  // namespace kv
