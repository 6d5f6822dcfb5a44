// The KVG printout of one plant record, compared byte for byte.
#include <gtest/gtest.h>

#include "print/print_record.hpp"
#include "print_fixture.hpp"

namespace kv::print_test {
namespace {

// Each cell is a label right-aligned in 20 columns, a colon and a blank, 15 columns of value and
// two closing blanks, 39 in all. The last row has no right-hand cell but keeps its closing blanks.
// <I> ends before the family, while <B> runs on through the common name.
constexpr std::string_view kEmptyRecord =
    "<I><B>Aster novae-angliae                               <i>(Asteraceae)\n"
    "New England Aster<b>\n"
    "               Class: _______________           Flower Size: _______________  \n"
    "                Type: _______________       Life Expectancy: _______________  \n"
    "       Mature Height: _______________        Hardiness Zone: _______________  \n"
    "       Mature Spread: _______________             Soil Type: _______________  \n"
    "          Plant Form: _______________         Soil Moisture: _______________  \n"
    "     Foliage Density: _______________               Soil pH: _______________  \n"
    "     Foliage Texture: _______________      Light Conditions: _______________  \n"
    "       Foliage Color: _______________           Growth Rate: _______________  \n"
    "         Flower Form: _______________       Fertility Needs: _______________  \n"
    "        Flower Color: _______________       Insect Problems: _______________  \n"
    "   Flower Bloom Time: _______________      Disease Problems: _______________  \n"
    "     Length of Bloom: _______________  \n"
    "Uses:\n"
    "______________ ______________ ______________ ______________ ______________ \n"
    "Note 1: \n"
    "Note 2: \n"
    "Note 3: \n"
    "\n";

// No blank line closes this form, so the 28 names of a full page take 56 lines.
constexpr std::string_view kNamesOnly =
    "<I><B>Aster novae-angliae                               <i>(Asteraceae)\n"
    "     New England Aster<b>\n";

// Needs the edition in which Plant stores the family; its other branch ignores that argument.
class PrintRecordKvgTest : public CommandTest {};

TEST_F(PrintRecordKvgTest, RecordWithoutChoicesPrintsUnderscoresInEveryCellAndUse) {
  PrintRecord(Plant("Aster novae-angliae", "New England Aster", "Asteraceae"), false);
  EXPECT_EQ(Readable(Printed()), Readable(Stream(kEmptyRecord)));
}

TEST_F(PrintRecordKvgTest, NamesOnlyIsTwoLinesWithTheCommonNameIndented) {
  PrintRecord(Plant("Aster novae-angliae", "New England Aster", "Asteraceae"), true);
  EXPECT_EQ(Readable(Printed()), Readable(Stream(kNamesOnly)));
}

TEST_F(PrintRecordKvgTest, PrinterCodesLeaveTheirZeroBytesOut) {
  PrintRecord(Plant("Aster", "Aster", "Asteraceae"), true);
  // The literal is split because a hex escape takes in every hex digit after it, so 4 and E would
  // otherwise join \x1b.
  EXPECT_EQ(Printed().substr(0, 4),
            "\x1b"
            "4\x1b"
            "E");
  // Searches the whole output, so the codes for <i> and <b> are covered too.
  EXPECT_EQ(Printed().find('\0'), std::string::npos);
}

}  // namespace
}  // namespace kv::print_test
