/*
 * Checks record encoding and the numbered-field accessors, partly through FieldCapacity and
 * RecordLength so that the name layout may vary. The field number selects the storage: 1 to 3
 * names, 4 to 26 criteria, 27 to 31 use slots, 32 to 34 notes. Several tests compare whole
 * records, so a write to the wrong member fails too.
 */
#include "plants/plant_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

TEST(PlantRecordTest, NewRecordIsAllZeroBytesBothWays) {
  RecordBytes zeros{};
  EXPECT_EQ(EncodeRecord(PlantRec{}), zeros);
  EXPECT_EQ(DecodeRecord(zeros), PlantRec{});
}

TEST(PlantRecordTest, TailAfterAStringIsWrittenAsZeros) {
  // A name shortened after a longer one must not leave the old characters in
  // the stored bytes: equal records give equal bytes.
  PlantRec long_name;
  SetFieldText(long_name, 1, "Abcdefghijklmno");
  SetFieldText(long_name, 1, "Ab");
  PlantRec short_name;
  SetFieldText(short_name, 1, "Ab");
  EXPECT_EQ(EncodeRecord(long_name), EncodeRecord(short_name));
}

TEST(PlantRecordTest, LastNoteWithOverlongLengthStopsAtTheRecordEnd) {
  RecordBytes bytes{};
  // The last note takes the final 61 bytes, a length byte and 60 characters, so a claimed 255 is
  // cut to 60.
  const int last_note = edition::RecordLength - 61;
  bytes[last_note] = 255;
  for (int i = last_note + 1; i < edition::RecordLength; ++i) bytes[i] = 'z';
  PlantRec rec = DecodeRecord(bytes);
  EXPECT_EQ(rec.Notes[2].view(), std::string(60, 'z'));
}

TEST(PlantRecordTest, ShortBufferReadsAsZerosBeyondItsEnd) {
  // Missing characters read as zero bytes but still count, so the text has 40 characters or the
  // field's capacity, whichever is less.
  std::vector<uint8_t> bytes = {0, 0, 40, 'Q', 'u'};  // first name claims 40 characters
  PlantRec rec = DecodeRecord(bytes);
  EXPECT_EQ(FieldText(rec, 1).substr(0, 2), "Qu");
  EXPECT_EQ(FieldText(rec, 1).size(), std::min<size_t>(40, FieldCapacity(1)));
  EXPECT_EQ(rec.Crit[0], 0);
  EXPECT_TRUE(DecodeRecord(std::span<const uint8_t>()) == PlantRec{});
}

TEST(PlantRecordTest, CodedFieldsMapToCriteriaAndUseSlots) {
  struct Case {
    int field;
    int list;
    int crit_index;  // -1: a use slot
    int use_index;
  };
  // Criterion field f uses list f - 3 and Crit[f - 4]: field 15 gives list 12, index 11. Use
  // fields share list 24 and map to Uses[f - 27].
  const Case cases[] = {
      {4, 1, 0, -1},   {15, 12, 11, -1}, {16, 13, 12, -1}, {26, 23, 22, -1},
      {27, 24, -1, 0}, {28, 24, -1, 1},  {31, 24, -1, 4},
  };
  for (const Case& c : cases) {
    PlantRec rec;
    SetFieldCode(rec, c.field, 9);
    PlantRec expected;
    if (c.crit_index >= 0) expected.Crit[c.crit_index] = 9;
    if (c.use_index >= 0) expected.Uses[c.use_index] = 9;
    EXPECT_EQ(rec, expected) << "field " << c.field;
    EXPECT_EQ(FieldCode(rec, c.field), 9) << "field " << c.field;
    EXPECT_EQ(ChoiceListOfField(c.field), c.list) << "field " << c.field;
  }
  // Names, notes and numbers outside 1 to 34 hold no code: the write is ignored and the list is 0.
  for (int f : {0, 1, 3, 32, 34, 35}) {
    PlantRec rec;
    SetFieldCode(rec, f, 9);
    EXPECT_EQ(rec, PlantRec{}) << "field " << f;
    EXPECT_EQ(ChoiceListOfField(f), 0) << "field " << f;
  }
}

TEST(PlantRecordTest, TextFieldsAreNamesAndNotesCutToTheirRoom) {
  const std::string long_text(70, 'w');
  PlantRec rec;
  for (int f : {1, 2, 3, 32, 33, 34}) {
    SetFieldText(rec, f, long_text);
    EXPECT_EQ(FieldText(rec, f), long_text.substr(0, FieldCapacity(f))) << "field " << f;
  }
  EXPECT_EQ(FieldCapacity(32), 60);
  EXPECT_EQ(rec.Notes[1].view(), std::string(60, 'w'));
  PlantRec untouched;
  // Text written to a coded field is dropped, in keeping with its capacity of 0.
  SetFieldText(untouched, 4, "x");
  SetFieldText(untouched, 27, "x");
  EXPECT_EQ(untouched, PlantRec{});
  EXPECT_EQ(FieldCapacity(4), 0);
}

}  // namespace
}  // namespace kv
