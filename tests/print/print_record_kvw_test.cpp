// The KVW printout of one plant record, compared byte for byte.
#include <gtest/gtest.h>

#include "print/print_record.hpp"
#include "print_fixture.hpp"

namespace kv::print_test {
namespace {

// The name line holds both names here, and the cells have the same 39 columns as in KVG. An empty
// use is ten underscores followed by three blanks.
constexpr std::string_view kEmptyRecord =
    "<I><B>Acer rubrum                        <i>     Red Maple<b>\n"
    "               Class: _______________            Bark Color: _______________  \n"
    "                Type: _______________          Bark Texture: _______________  \n"
    "       Mature Height: _______________        Hardiness Zone: _______________  \n"
    "       Mature Spread: _______________             Soil Type: _______________  \n"
    "        Growth Habit: _______________         Soil Moisture: _______________  \n"
    "             Density: _______________               Soil pH: _______________  \n"
    "             Texture: _______________      Light Conditions: _______________  \n"
    "   Summer Leaf Color: _______________           Growth Rate: _______________  \n"
    "     Fall Leaf Color: _______________       Fertility Needs: _______________  \n"
    "        Flower Color: _______________       Insect Problems: _______________  \n"
    "   Flower Bloom Time: _______________      Disease Problems: _______________  \n"
    "         Fruit Color: _______________  \n"
    "Landscape Use:\n"
    "__________   __________   __________   __________   __________   \n"
    "Note 1: \n"
    "Note 2: \n"
    "Note 3: \n"
    "\n";

// A chosen value is padded to the 15 columns of its cell: Dark Brown gets five blanks, then the
// cell's own two. A chosen use is not padded, so Hedge takes five columns instead of ten and the
// place after it moves left.
constexpr std::string_view kFullRecord =
    "<I><B>Ilex                               <i>     Holly<b>\n"
    "               Class: Shrub                      Bark Color: Dark Brown       \n"
    "                Type: Evergreen                Bark Texture: _______________  \n"
    "       Mature Height: _______________        Hardiness Zone: _______________  \n"
    "       Mature Spread: _______________             Soil Type: _______________  \n"
    "        Growth Habit: _______________         Soil Moisture: _______________  \n"
    "             Density: _______________               Soil pH: _______________  \n"
    "             Texture: _______________      Light Conditions: _______________  \n"
    "   Summer Leaf Color: _______________           Growth Rate: _______________  \n"
    "     Fall Leaf Color: _______________       Fertility Needs: _______________  \n"
    "        Flower Color: _______________       Insect Problems: _______________  \n"
    "   Flower Bloom Time: _______________      Disease Problems: Susceptible      \n"
    "         Fruit Color: Red              \n"
    "Landscape Use:\n"
    "__________   __________   __________   Hedge   __________   \n"
    "Note 1: Berries in winter\n"
    "Note 2: \n"
    "Note 3: Sharp leaves\n"
    "\n";

// The same line that opens a complete record, with no blank line after it.
constexpr std::string_view kNamesOnly =
    "<I><B>Quercus alba                       <i>     White Oak<b>\n";

class PrintRecordKvwTest : public CommandTest {};

TEST_F(PrintRecordKvwTest, RecordWithoutChoicesPrintsUnderscoresInEveryCellAndUse) {
  PrintRecord(Plant("Acer rubrum", "Red Maple"), false);
  EXPECT_EQ(Readable(Printed()), Readable(Stream(kEmptyRecord)));
  // Compares the raw bytes as well; std::string equality does not stop at the zero bytes inside
  // the printer codes.
  EXPECT_EQ(Printed(), Stream(kEmptyRecord));
}

TEST_F(PrintRecordKvwTest, ChoicesUsesAndNotesFillTheirPlacesAndAGenusAloneKeepsItsBlank) {
  // With no blank in the name, Plant leaves field 2, the species, empty; the common name must
  // still start in the same column as for Acer rubrum.
  PlantRec holly = Plant("Ilex", "Holly");
  // Crit counts from 0 down the left column (0 to 11) and then down the right one (12 to 22), so
  // row r pairs Crit[r] with Crit[r + 12]. The indices set here include both ends of each column.
  // Entries left as Plant made them print as underscores.
  holly.Crit[0] = 2;   // Class: Shrub
  holly.Crit[1] = 2;   // Type: Evergreen
  holly.Crit[11] = 5;  // Fruit Color: Red
  holly.Crit[12] = 1;  // Bark Color: Dark Brown
  holly.Crit[22] = 3;  // Disease Problems: Susceptible
  // The index is the place on the line and the value is the choice, so the three places before it
  // stay underscores.
  holly.Uses[3] = 5;   // Hedge, in the fourth use place
  holly.Notes[0] = "Berries in winter";
  holly.Notes[2] = "Sharp leaves";
  PrintRecord(holly, false);
  EXPECT_EQ(Readable(Printed()), Readable(Stream(kFullRecord)));
}

TEST_F(PrintRecordKvwTest, NamesOnlyIsTheNameLineAlone) {
  PrintRecord(Plant("Quercus alba", "White Oak"), true);
  EXPECT_EQ(Printed(), Stream(kNamesOnly));
}

TEST_F(PrintRecordKvwTest, PrinterCodesKeepTheirZeroBytes) {
  PrintRecord(Plant("Quercus alba", "White Oak"), true);
  // The length 6 is given because a string built from the bare literal would end at the first zero
  // byte, after ESC 4. Each code is three bytes here, against two in KVG.
  EXPECT_EQ(Printed().substr(0, 6), std::string("\x1b"
                                                "4\0\x1b"
                                                "E\0",
                                                6));
}

}  // namespace
}  // namespace kv::print_test
