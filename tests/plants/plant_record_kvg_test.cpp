/*
 * Pins the byte layout of a stored plant record and the access to its names by field number. One
 * sample plant is encoded, compared slice by slice with fixed offsets and decoded again. A
 * hand-made record tests a bad length byte, and the remaining tests work on the record in memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "plants/plant_record.hpp"
#include "support/record_bytes.hpp"

namespace kv {
namespace {

PlantRec SamplePlant() {
  PlantRec rec;
  rec.SciName = "Achillea millefolium";
  rec.CommonName = "Common Yarrow";
  rec.Family = "Asteraceae";
  // Codes run from 23 down to 1 with no two alike, so a shifted or reversed criterion shows.
  for (int k = 1; k <= 23; ++k) rec.Crit[k - 1] = static_cast<uint8_t>(24 - k);
  rec.Uses = {0, 8, 0, 9, 13};
  rec.Notes[1] = "Flat white heads";
  rec.Notes[2] = std::string(60, 'n');
  return rec;
}

TEST(PlantRecordKvgTest, SamplePlantHasEveryFieldAtItsOffset) {
  RecordBytes bytes = EncodeRecord(SamplePlant());
  // Must hold before the slices below, which reach up to byte 341.
  ASSERT_EQ(bytes.size(), 341u);

  std::string crit;
  for (int k = 1; k <= 23; ++k) crit += static_cast<char>(24 - k);
  struct Case {
    const char* field;
    int offset, width;
    std::string expected;
  };
  // A text takes its capacity plus a length byte: SciName needs 50 + 1 = 51 from offset 2, so
  // CommonName starts at 53. The uses contain zero bytes, so their string is given its length of
  // 5; otherwise it would end at the first zero.
  const Case cases[] = {
      {"Status", 0, 2, std::string(2, '\0')},
      {"SciName", 2, 51, Stored("Achillea millefolium", 51)},
      {"CommonName", 53, 51, Stored("Common Yarrow", 51)},
      {"Family", 104, 26, Stored("Asteraceae", 26)},
      {"Crit", 130, 23, crit},
      {"Uses", 153, 5, std::string("\x00\x08\x00\x09\x0d", 5)},
      {"Notes 1", 158, 61, Stored("", 61)},
      {"Notes 2", 219, 61, Stored("Flat white heads", 61)},
      {"Notes 3", 280, 61, Stored(std::string(60, 'n'), 61)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Slice(bytes, c.offset, c.width), c.expected) << c.field;
  }
  EXPECT_EQ(DecodeRecord(bytes), SamplePlant());
}

TEST(PlantRecordKvgTest, OverlongFamilyLengthIsCutToTheField) {
  RecordBytes bytes{};
  // Only 25 characters fit, in bytes 105 to 129. Believing the length byte would carry the
  // criteria from byte 130 on into the name.
  bytes[104] = 255;  // Family claims 255 characters
  std::string family(25, 'f');
  std::copy(family.begin(), family.end(), bytes.begin() + 105);
  bytes[130] = 4;  // the first criterion code follows directly
  PlantRec rec = DecodeRecord(bytes);
  EXPECT_EQ(rec.Family.view(), family);
  EXPECT_EQ(rec.Crit[0], 4);
}

TEST(PlantRecordKvgTest, NameFieldsAreSciNameCommonNameAndFamily) {
  PlantRec rec = SamplePlant();
  EXPECT_EQ(NameField(rec, 1).text, "Achillea millefolium");
  // Capacity leaves out the length byte, hence 50 here against 51 bytes in the record.
  EXPECT_EQ(NameField(rec, 1).capacity, 50);
  EXPECT_EQ(NameField(rec, 2).text, "Common Yarrow");
  EXPECT_EQ(NameField(rec, 2).capacity, 50);
  EXPECT_EQ(NameField(rec, 3).text, "Asteraceae");
  EXPECT_EQ(NameField(rec, 3).capacity, 25);
  EXPECT_EQ(CommonNameOf(rec).view(), "Common Yarrow");
}

TEST(PlantRecordKvgTest, FamilyMayBeEmpty) {
  PlantRec rec = SamplePlant();
  rec.Family.Clear();
  EXPECT_TRUE(RequiredNamesPresent(rec));
  rec.CommonName.Clear();
  EXPECT_FALSE(RequiredNamesPresent(rec));
  // Starts from a full sample again, so that the scientific name is the only one absent.
  rec = SamplePlant();
  rec.SciName.Clear();
  EXPECT_FALSE(RequiredNamesPresent(rec));
}

TEST(PlantRecordKvgTest, TheFirstNameFieldIsTheScientificName) {
  PlantRec rec = SamplePlant();
  // Assigning through the result changes the record itself, which both checks then read.
  FirstNameField(rec) = "Quercus alba";
  EXPECT_EQ(rec.SciName.view(), "Quercus alba");
  EXPECT_EQ(FieldText(rec, 1), "Quercus alba");
}

}  // namespace
}  // namespace kv
