// The record form: labels, values, the editor with its choice lists, and the
// name entries.
#include "plants/record_form.hpp"

#include <gtest/gtest.h>

#include "plants/choice_catalog.hpp"
#include "record_test_support.hpp"
#include "ui/field_table.hpp"
#include "ui/window.hpp"

namespace kv {
namespace {

using record_test::kIsKvw;
using record_test::NameKeys;
using record_test::Plant;

class RecordFormTest : public record_test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    OpenWindow(WindowTable[kWinAddRecord]);
    ShowLabels();
  }

  // Edits rec over fields first..last with the script, which must be used up;
  // end_ tells how the edit ended.
  uint8_t Edit(PlantRec& rec, std::string_view script, int first = 1, int last = kFormFieldCount) {
    Keys(script);
    uint8_t last_crit = 0;
    end_ = EditRecord(rec, first, last, last_crit);
    ExpectKeysUsed();
    return last_crit;
  }
  EditEnd end_ = EditEnd::kFinished;
};

TEST_F(RecordFormTest, LabelsAndValuesStandInTheirFields) {
  PlantRec rec = Plant("Acer", "rubrum", "Red Maple");
  rec.Crit[0] = 1;   // Class, field 4, left column
  rec.Crit[12] = 2;  // field 16, right column
  rec.Uses[1] = 7;   // use slot 2, field 28
  rec.Notes[2] = "Brilliant red in the fall";
  ShowRecord(rec);

  const std::string class_label = std::string(14, ' ') + "Class: ";
  EXPECT_EQ(FormText(1, 4, 21), class_label) << TheScreen().Dump();
  EXPECT_EQ(FormText(22, 4, 15),
            ChoiceText(1, 1).str() + std::string(15 - ChoiceText(1, 1).size(), ' '));
  EXPECT_EQ(FormText(61, 4, ChoiceText(13, 2).size()), ChoiceText(13, 2).str());
  EXPECT_EQ(FormText(59, 4, 2), ": ");  // the right-hand colon in column 59
  EXPECT_EQ(FormText(16, 17, ChoiceText(24, 7).size()), ChoiceText(24, 7).str());
  EXPECT_EQ(FormText(FieldTable[34].FieldX, 20, 25), "Brilliant red in the fall");
  EXPECT_EQ(FormText(FieldTable[1].FieldX, FieldTable[1].FieldY, 4), "Acer");
  // A criterion at "No Choice" writes nothing.
  EXPECT_EQ(FormText(22, 5, 15), std::string(15, ' '));

  ClearFields();
  EXPECT_EQ(FormText(22, 4, 15), std::string(15, ' '));
  EXPECT_EQ(FormText(FieldTable[34].FieldX, 20, 60), std::string(60, ' '));
  EXPECT_EQ(FormText(1, 4, 21), class_label);
}

TEST_F(RecordFormTest, CodesOutsideTheirListShowWithoutReadingPastIt) {
  PlantRec rec{};
  rec.Crit[0] = 200;
  rec.Uses[4] = 16;
  ShowRecord(rec);
  EXPECT_EQ(FormText(22, 4, 15).substr(0, ChoiceText(1, 200).size()), ChoiceText(1, 200).str());
  EXPECT_EQ(FormText(61, 17, 15).substr(0, ChoiceText(24, 16).size()), ChoiceText(24, 16).str());
}

TEST_F(RecordFormTest, NamesAreStoredInTheEditionsLetterCase) {
  PlantRec rec{};
  Edit(rec, "ACER{Tab}RUBRUM{Tab}red maple{C-z}");
  // KVW: genus, species, common name; KVG: scientific name, common name,
  // family.
  const char* const want[] = {"", kIsKvw ? "Acer" : "ACER", kIsKvw ? "rubrum" : "RUBRUM",
                              "Red maple"};
  for (int f = 1; f <= 3; ++f) EXPECT_EQ(FieldText(rec, f), want[f]) << "field " << f;
}

TEST_F(RecordFormTest, CriteriaAndUsesArePickedByNumber) {
  PlantRec rec{};
  // Class 2, Type 1, then Up back to Class, whose emptied number is 0.
  Edit(rec, NameKeys("Acer", "rubrum", "Red Maple") + "2{Enter}1{Up}{C-y}{C-z}");
  EXPECT_EQ(rec.Crit[0], 0);
  EXPECT_EQ(rec.Crit[1], 1);

  // Mature Height (field 6) takes 15; the use slots take 5 and 0 twice.
  PlantRec uses{};
  const uint8_t last = Edit(uses, "15{C-z}", 6, 6);
  EXPECT_EQ(uses.Crit[2], 15);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(Edit(uses, "5{Tab}{Tab}0{C-z}", 27, 31), 24);
  EXPECT_EQ(uses.Uses[0], 5);
  EXPECT_EQ(uses.Uses[1], 0);
  EXPECT_EQ(uses.Uses[2], 0);
  EXPECT_EQ(Bells(), 0);
}

TEST_F(RecordFormTest, ARefusedNumberKeepsTheChoiceOpen) {
  struct Case {
    const char* name;
    std::string script;
    int alert_bells;
    uint8_t want;
  };
  const Case cases[] = {
      {"beyond the list", "16{Enter}{Space}{C-y}9{C-z}", 1, 9},
      {"not a number", "1x{Enter}{Space}{C-y}4{C-z}", 1, 4},
      {"empty stores no choice", "{C-z}", 0, 0},
  };
  for (const Case& c : cases) {
    PlantRec rec{};
    Edit(rec, c.script, 6, 6);
    EXPECT_EQ(rec.Crit[2], c.want) << c.name;
    EXPECT_EQ(Bells(), c.alert_bells) << c.name;
  }
}

TEST_F(RecordFormTest, ADuplicateUseIsRefused) {
  PlantRec rec{};
  rec.Uses[0] = 5;
  // Slot 3 refuses 5 (alert 11, and the list stays open for 6).
  Edit(rec, "5{Enter}{Space}{C-y}6{C-z}", 29, 29);
  EXPECT_EQ(rec.Uses[2], 6);
  EXPECT_EQ(Bells(), 1);
  EXPECT_EQ(AlertTable[kAlertDuplicateUse].Number, 11);
}

TEST_F(RecordFormTest, TheChoiceWindowOpensAwayFromItsField) {
  // Class (field 4, left) opens the list at columns 40..65, rows 3..13.
  PlantRec rec{};
  Keys(NameKeys("Acer", "rubrum", "Red Maple"));
  RunUntilWaiting([&] {
    uint8_t last = 0;
    static_cast<void>(EditRecord(rec, 1, kFormFieldCount, last));
  });
  EXPECT_EQ(ActiveRegion().X1, 41);
  EXPECT_EQ(ActiveRegion().X2, 64);
  EXPECT_EQ(ActiveRegion().Y1, 4);
  EXPECT_EQ(ActiveRegion().Y2, ChoiceCatalog[1].Count + 7);
  EXPECT_EQ(TheScreen().RowBytes(5, 41, 54), "  0: No Choice");
  EXPECT_EQ(TheScreen().RowBytes(4, 42, 47), "Class:");
  // The two-cell number field starts on the closing blank of its prompt.
  EXPECT_EQ(TheScreen().RowBytes(ChoiceCatalog[1].Count + 6, 41, 59), "Choice by number:__");
  // The field being chosen for is highlighted: its attribute XOR 127.
  const uint8_t normal = TheScreen().AttrAt(22 + 2, 5 + 2);  // field 5, not chosen for
  EXPECT_EQ(TheScreen().AttrAt(22 + 2, 4 + 2), normal ^ 0x7F);
}

TEST_F(RecordFormTest, ARightHandFieldOpensItsListOnTheLeft) {
  PlantRec rec{};
  Keys("");
  RunUntilWaiting([&] {
    uint8_t last = 0;
    static_cast<void>(EditRecord(rec, 16, 16, last));
  });
  EXPECT_EQ(ActiveRegion().X1, 4);
  EXPECT_EQ(ActiveRegion().X2, 27);
  EXPECT_EQ(ActiveRegion().Y2, ChoiceCatalog[13].Count + 7);
}

// Esc ends the edit as cancelled, the number typed before it still stored;
// the cancel is the edit's result, and the name fields keep what was typed.
TEST_F(RecordFormTest, EscCancelsTheEditEvenFromTheNumberField) {
  PlantRec rec{};
  Edit(rec, "7{Esc}", 6, 6);
  EXPECT_EQ(rec.Crit[2], 7);
  EXPECT_EQ(end_, EditEnd::kCancelled);
  EXPECT_EQ(FieldText(rec, 1), "");
  EXPECT_EQ(WindowDepth(), 1);

  PlantRec named{};
  Edit(named, "Abies{Esc}");
  EXPECT_EQ(end_, EditEnd::kCancelled);
  EXPECT_EQ(FieldText(named, 1), "Abies");
  Edit(named, "{C-z}");
  EXPECT_EQ(end_, EditEnd::kFinished);
}

// Whatever is typed, only Esc cancels: a name typed as "ESCAPE PRESSED" is a
// name and the edit is finished.
TEST_F(RecordFormTest, ANameTypedAsEscapePressedIsAName) {
  PlantRec rec{};
  Edit(rec, "ESCAPE PRESSED{C-z}");
  EXPECT_EQ(end_, EditEnd::kFinished);
  EXPECT_EQ(FieldText(rec, 1), kIsKvw ? "Escape pressed" : "ESCAPE PRESSED");
}

TEST_F(RecordFormTest, UpAndDownWrapRoundTheFields) {
  // Up in field 1 goes to Note 3; Return there goes back to field 1.
  PlantRec rec{};
  Edit(rec, "{Up}last note{Enter}X{C-z}");
  EXPECT_EQ(rec.Notes[2].view(), "last note");
  EXPECT_EQ(FieldText(rec, 1), "X");
}

TEST_F(RecordFormTest, LastCritReportsTheLastCodedFieldVisited) {
  PlantRec rec{};
  // Range 4..27: Up from field 4 wraps to the first use slot.
  EXPECT_EQ(Edit(rec, "{Up}{C-z}", 4, 27), 24);
  EXPECT_EQ(Edit(rec, "{Up}{Up}{C-z}", 4, 27), 23);
  // Note lines leave it alone.
  Keys("{C-z}");
  uint8_t last = 9;
  EXPECT_EQ(EditRecord(rec, 32, 34, last), EditEnd::kFinished);
  EXPECT_EQ(last, 9);
}

TEST_F(RecordFormTest, EnterSciNameAsksForTheScientificName) {
  PlantRec rec{};
  bool ok = false;
  if constexpr (kIsKvw) {
    Keys("QUERCUS{Enter}ALBA{Enter}");
    EnterSciName(rec, ok);
    EXPECT_EQ(FieldText(rec, 1), "Quercus");
    EXPECT_EQ(FieldText(rec, 2), "alba");
  } else {
    Keys("Quercus ALBA{Tab}{Enter}");
    EnterSciName(rec, ok);
    EXPECT_EQ(FieldText(rec, 1), "Quercus ALBA");
  }
  ExpectKeysUsed();
  EXPECT_TRUE(ok);

  PlantRec cancelled{};
  Keys("Q{Esc}");
  EnterSciName(cancelled, ok);
  ExpectKeysUsed();
  EXPECT_FALSE(ok);
}

TEST_F(RecordFormTest, EnterComNameTakesTheNameAsTyped) {
  PlantRec rec{};
  bool ok = false;
  Keys("white OAK{Tab}{Enter}");
  EnterComName(rec, ok);
  ExpectKeysUsed();
  EXPECT_TRUE(ok);
  EXPECT_EQ(CommonNameOf(rec).view(), "white OAK");
}

}  // namespace
}  // namespace kv
