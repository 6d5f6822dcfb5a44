// Codes that a file written elsewhere may hold beyond their lists.
#include "print/print_record.hpp"

#include <gtest/gtest.h>

#include "print_fixture.hpp"

namespace kv::print_test {
namespace {

class PrintRecordTest : public CommandTest {};

TEST_F(PrintRecordTest, CodesBeyondTheirListsPrintAsUnknownWithTheirNumber) {
  PlantRec rec = Plant("Acer rubrum", "Red Maple");
  rec.Crit[0] = 99;
  rec.Crit[22] = 255;
  rec.Uses[1] = 200;
  PrintRecord(rec, false);
  const std::string& out = Printed();
  EXPECT_NE(out.find("Unknown (99)"), std::string::npos) << Readable(out);
  EXPECT_NE(out.find("Unknown (255)"), std::string::npos) << Readable(out);
  EXPECT_NE(out.find("Unknown (200)"), std::string::npos) << Readable(out);
  // The other cells keep their blanks.
  EXPECT_NE(out.find(std::string(15, '_')), std::string::npos) << Readable(out);
}

}  // namespace
}  // namespace kv::print_test
