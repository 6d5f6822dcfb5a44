/*
 * Pins the stored layout of a plant record byte by byte and checks the name-field helpers on the
 * decoded form. SamplePlant supplies the filled record that most tests encode, copy or edit; the
 * status and overlong-length tests set raw bytes by hand, so reading is held to literal offsets as
 * well as writing. A string takes a length byte followed by its full character room.
 */
#include <gtest/gtest.h>

#include <string>

#include "plants/plant_record.hpp"
#include "support/record_bytes.hpp"

namespace kv {
namespace {

PlantRec SamplePlant() {
  PlantRec rec;
  rec.Genus = "Acer";
  rec.Species = "rubrum";
  rec.CommonName = "Red Maple";
  // The modulus keeps codes within 0 to 15: k = 16 stores 0 in Crit[15] and k = 17 starts again at
  // 1, so neighbouring bytes differ and a shifted offset shows.
  for (int k = 1; k <= 23; ++k) rec.Crit[k - 1] = static_cast<uint8_t>(k % 16);
  rec.Uses = {7, 0, 15, 0, 1};
  rec.Notes[0] = "Brilliant scarlet fall color";
  rec.Notes[2] = "Tolerates wet sites";
  return rec;
}

TEST(PlantRecordKvwTest, SamplePlantHasEveryFieldAtItsOffset) {
  RecordBytes bytes = EncodeRecord(SamplePlant());
  ASSERT_EQ(bytes.size(), 286u);

  std::string crit;
  for (int k = 1; k <= 23; ++k) crit += static_cast<char>(k % 16);
  struct Case {
    const char* field;
    int offset, width;
    std::string expected;
  };
  // Each offset is the previous offset plus its width: Genus at 2 takes 16 bytes, so Species
  // starts at 18, and Notes 3 at 225 ends at 286. The explicit length 5 for Uses keeps its
  // embedded zero bytes.
  const Case cases[] = {
      {"Status", 0, 2, std::string(2, '\0')},
      {"Genus", 2, 16, Stored("Acer", 16)},
      {"Species", 18, 21, Stored("rubrum", 21)},
      {"CommonName", 39, 36, Stored("Red Maple", 36)},
      {"Crit", 75, 23, crit},
      {"Uses", 98, 5, std::string("\x07\x00\x0f\x00\x01", 5)},
      {"Notes 1", 103, 61, Stored("Brilliant scarlet fall color", 61)},
      {"Notes 2", 164, 61, Stored("", 61)},
      {"Notes 3", 225, 61, Stored("Tolerates wet sites", 61)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Slice(bytes, c.offset, c.width), c.expected) << c.field;
  }
  EXPECT_EQ(DecodeRecord(bytes), SamplePlant());
}

TEST(PlantRecordKvwTest, StatusIsLittleEndianAndSigned) {
  PlantRec rec;
  rec.Status = -2;
  RecordBytes bytes = EncodeRecord(rec);
  EXPECT_EQ(bytes[0], 0xFE);
  EXPECT_EQ(bytes[1], 0xFF);
  bytes[0] = 0x34;
  bytes[1] = 0x12;
  EXPECT_EQ(DecodeRecord(bytes).Status, 0x1234);
}

TEST(PlantRecordKvwTest, OverlongGenusLengthIsCutToTheField) {
  RecordBytes bytes{};
  bytes[2] = 200;  // Genus claims 200 characters
  // These 15 letters fill bytes 3 to 17 exactly, so a reader that believed the 200 would run on
  // into Species at 18.
  std::string genus = "Liriodendronxyz";
  std::copy(genus.begin(), genus.end(), bytes.begin() + 3);
  bytes[18] = 3;  // Species, directly after the 15 genus characters
  bytes[19] = 'a';
  bytes[20] = 'b';
  bytes[21] = 'c';
  PlantRec rec = DecodeRecord(bytes);
  EXPECT_EQ(rec.Genus.view(), genus);
  EXPECT_EQ(rec.Species.view(), "abc");
}

TEST(PlantRecordKvwTest, NameFieldsAreGenusSpeciesAndCommonName) {
  PlantRec rec = SamplePlant();
  EXPECT_EQ(NameField(rec, 1).text, "Acer");
  EXPECT_EQ(NameField(rec, 1).capacity, 15);
  EXPECT_EQ(NameField(rec, 2).text, "rubrum");
  EXPECT_EQ(NameField(rec, 2).capacity, 20);
  EXPECT_EQ(NameField(rec, 3).text, "Red Maple");
  EXPECT_EQ(NameField(rec, 3).capacity, 35);
  EXPECT_EQ(CommonNameOf(rec).view(), "Red Maple");

  SetFieldText(rec, 1, "Pseudotsugaxxxxyyyy");
  EXPECT_EQ(rec.Genus.view(), "Pseudotsugaxxxx");
  SetFieldText(rec, 3, "Douglas Fir");
  EXPECT_EQ(rec.CommonName.view(), "Douglas Fir");
}

TEST(PlantRecordKvwTest, RequiredNamesAreGenusSpeciesAndCommonName) {
  PlantRec rec = SamplePlant();
  EXPECT_TRUE(RequiredNamesPresent(rec));
  for (int f = 1; f <= 3; ++f) {
    // A fresh copy on each pass leaves just one name empty at a time.
    PlantRec missing = rec;
    SetFieldText(missing, f, "");
    EXPECT_FALSE(RequiredNamesPresent(missing)) << "name field " << f << " empty";
  }
}

TEST(PlantRecordKvwTest, TheFirstNameFieldIsTheGenus) {
  PlantRec rec = SamplePlant();
  FirstNameField(rec) = "Quercus";
  EXPECT_EQ(rec.Genus.view(), "Quercus");
  EXPECT_EQ(FieldText(rec, 1), "Quercus");
}

}  // namespace
}  // namespace kv
