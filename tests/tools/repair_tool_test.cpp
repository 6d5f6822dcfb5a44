// The companion tool's rebuild, check and info on small damaged sets built by
// hand: nothing a plant holds is lost by a repair, and what a repair cannot
// mend is said so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "exchange/exchange_test_support.hpp"
#include "exchange/record_survey.hpp"
#include "plants/plant_record.hpp"
#include "store/byte_order.hpp"
#include "tool_run.hpp"
#include "tools/util_tool.hpp"

namespace kv::exchange_test {
namespace {

const bool kKvw = edition::SciNameFieldCount == 2;
const size_t L = edition::RecordLength;

// The coded line of Plant(genus, species, common) with every code 0 but the
// given one, no notes: written out by hand.
std::string CodedLine(const std::string& genus, const std::string& species,
                      const std::string& common, int field = 0, int code = 0) {
  std::string line = kKvw ? genus + "\t" + species + "\t" + common + "\t"
                          : genus + " " + species + "\t" + common + "\t\t";
  for (int f = 4; f <= 31; ++f) line += (f == field ? std::to_string(code) : "0") + "\t";
  return line + "\t\t\r\n";
}

class RepairToolTest : public ExchangeTest {
 protected:
  ToolRun Run(std::vector<std::string> args, UtilTerminal terminal = {}) {
    return RunTool(args, false, terminal);
  }
  // The set SET with these records stored behind its indexes' back, as a
  // crash or a bad write would leave them: its indexes are empty.
  void StoreRecords(const std::vector<RecordBytes>& records) {
    MakeSet("SET", {});
    DataFile data;
    OpenDataFile(data, DataFileName(Name("SET")), edition::RecordLength);
    ASSERT_TRUE(LastOpOK);
    for (const RecordBytes& bytes : records) {
      int16_t n = 0;
      StoreNewRecord(data, n, bytes);
    }
    CloseDataFile(data);
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  std::string Dat() const { return Name(DatFile("SET")); }
};

// A damaged record before the intact plant whose name it carries: the intact
// one is filed, and the damaged one is written out before it is freed.
TEST_F(RepairToolTest, RebuildKeepsTheIntactPlantAndSavesTheDamagedCopyFirst) {
  PlantRec damaged = Plant("Acer", "rubrum", "Red Maple");
  SetFieldCode(damaged, 8, 40);  // criterion 5: no list has 40 choices
  PlantRec intact = Plant("Acer", "rubrum", "Red Maple");
  SetFieldText(intact, 32, "the real one");
  StoreRecords({EncodeRecord(damaged), EncodeRecord(intact),
                EncodeRecord(Plant("Quercus", "alba", "White Oak"))});

  ToolRun o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(Has(o.out, Dat() +
                             ": records 1 and 2 have one scientific name, \"Acer rubrum\": a "
                             "rebuild keeps record 2 and saves record 1 in " +
                             Name("SET.DUP") + " before freeing it; record 1 is damaged: "))
      << o.out;
  // All but the code beyond its list, which stays in the copy saved.
  EXPECT_TRUE(Has(o.out, Dat() + ": record 1 (\"Acer rubrum\"): criterion 5")) << o.out;
  EXPECT_TRUE(Has(o.err, "rebuild " + Name("SET") + ") mends all but 1 of them")) << o.err;

  o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, Name("SET") + ": 2 plants filed, 1 duplicate removed (saved in " +
                       Name("SET.DUP") + ")\n");
  EXPECT_EQ(o.err, UtilName() + ": 1 duplicates were found and deleted from the new datafile.\n" +
                       UtilName() +
                       ": They were saved first, as lines of coded text, in the file beside the "
                       "set: SET.DUP\n");
  EXPECT_EQ(ReadText("SET.DUP"), CodedLine("Acer", "rubrum", "Red Maple", 8, 40));
  const std::vector<PlantRec> live = LivePlants("SET");
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(FieldText(live[0], 32), "the real one");
  EXPECT_EQ(Keys("SET", true).front().second, 2);
  EXPECT_EQ(Run({"check", Name("SET")}).status, 0);

  // A second rebuild finds nothing to leave out; the saved line stays.
  o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.out, Name("SET") + ": 2 plants filed\n");
  EXPECT_EQ(ReadText("SET.DUP"), CodedLine("Acer", "rubrum", "Red Maple", 8, 40));
}

// Two intact copies: the first in record order stays, as it always did, and
// the saved lines are appended to what the file holds.
TEST_F(RepairToolTest, OfIntactCopiesTheFirstStaysAndTheLinesAreAppended) {
  WriteText("SET.DUP", "kept from before\r\n");
  StoreRecords({EncodeRecord(Plant("Acer", "rubrum", "Red Maple")),
                EncodeRecord(Plant("Acer", "rubrum", "Scarlet Maple")),
                EncodeRecord(Plant("Acer", "rubrum", "Swamp Maple"))});
  const ToolRun o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(ReadText("SET.DUP"), "kept from before\r\n" +
                                     CodedLine("Acer", "rubrum", "Scarlet Maple") +
                                     CodedLine("Acer", "rubrum", "Swamp Maple"));
  EXPECT_EQ(FieldText(LivePlants("SET")[0], edition::CommonNameField), "Red Maple");
}

// A .DUP file that is a symbolic link is not written through: the
// duplicates stay in the data file, the link's target is untouched, and the
// rebuild says so and fails.
TEST_F(RepairToolTest, ADuplicatesFileThatIsALinkIsNotWrittenAndNothingIsFreed) {
  WriteText("TARGET", "not yours\n");
  ASSERT_EQ(::symlink(Name("TARGET").c_str(), Name("SET.DUP").c_str()), 0);
  StoreRecords({EncodeRecord(Plant("Acer", "rubrum", "Red Maple")),
                EncodeRecord(Plant("Acer", "rubrum", "Scarlet Maple"))});
  const std::vector<uint8_t> before = FileBytes(DatFile("SET"));
  const std::vector<uint8_t> record2(before.begin() + 2 * L, before.begin() + 3 * L);
  const ToolRun o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, UtilName() +
                       ": 1 duplicates could not be saved first, so they stay in the data file, "
                       "outside the indexes.\n" +
                       UtilName() +
                       ": the indexes were built, but the set holds records that they leave out\n");
  EXPECT_TRUE(Has(
      o.out, "1 duplicate left in the data file (" + Name("SET.DUP") + " could not be written)"))
      << o.out;
  EXPECT_EQ(ReadText("TARGET"), "not yours\n");
  EXPECT_TRUE(std::filesystem::is_symlink(Name("SET.DUP")));
  const std::vector<uint8_t> after = FileBytes(DatFile("SET"));
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 2 * L, after.begin() + 3 * L), record2);
  EXPECT_EQ(LivePlants("SET").size(), 2u);
  // The checker still sees the two records of one name.
  EXPECT_TRUE(Has(Run({"check", Name("SET")}).out, "records 1 and 2 have one scientific name"));
  LeavesDamage();
}

// Records of nothing but zeros at the end of a data file (a file grown with
// zeros) are freed; a record without names that holds something is left
// where it is, out of the indexes, and reported.
TEST_F(RepairToolTest, ZeroRecordsAreFreedAndARecordWithoutNamesIsLeftAndReported) {
  PlantRec notes_only{};
  SetFieldText(notes_only, 32, "a note without a plant");
  StoreRecords({EncodeRecord(Plant("Acer", "rubrum", "Red Maple")), RecordBytes{}, RecordBytes{},
                EncodeRecord(notes_only), RecordBytes{}});

  ToolRun o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  for (int r : {2, 3, 5})
    EXPECT_TRUE(Has(o.out, Dat() + ": record " + std::to_string(r) +
                               " is empty, every byte after its status word 0: a rebuild frees it"))
        << r << o.out;
  EXPECT_TRUE(Has(o.out, Dat() + ": record 4 holds no names, so no search reaches it, yet its "
                                 "other bytes are not all 0: a rebuild leaves it out of the "
                                 "indexes"))
      << o.out;
  EXPECT_FALSE(Has(o.out, "duplicate")) << o.out;
  EXPECT_TRUE(Has(o.err, "mends all but 1 of them")) << o.err;

  o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, Name("SET") +
                       ": 1 plant filed, 1 record without names left out of the indexes, 3 empty "
                       "records freed\n");
  EXPECT_EQ(o.err, UtilName() +
                       ": 1 records hold no names, so no search can reach them. They stay in the "
                       "data file, outside the indexes.\n" +
                       UtilName() +
                       ": the indexes were built, but the set holds records that they leave out\n");
  EXPECT_FALSE(Exists("SET.DUP"));
  const std::vector<PlantRec> live = LivePlants("SET");
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(FieldText(live[1], 32), "a note without a plant");

  o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(Has(o.out, "record 4 holds no names")) << o.out;
  EXPECT_EQ(o.err, UtilName() + ": 1 problem found; a rebuild does not mend it\n");
  LeavesDamage();
}

// A data file ending in part of a record: the check offers the rebuild, which
// makes it a whole record without losing a byte of it.
TEST_F(RepairToolTest, APartOfARecordAtTheEndIsCompletedWithZeros) {
  StoreRecords({EncodeRecord(Plant("Acer", "rubrum", "Red Maple"))});
  const RecordBytes cut = EncodeRecord(Plant("Quercus", "alba", "White Oak"));
  // The names and the first three codes, but no more.
  const size_t part = edition::CritOffset + 3;
  std::vector<uint8_t> bytes = FileBytes(DatFile("SET"));
  bytes.insert(bytes.end(), cut.begin(), cut.begin() + part);
  WriteFileBytes(DatFile("SET"), bytes);

  ToolRun o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(Has(o.out, Dat() + ": its size of " + std::to_string(2 * L + part) +
                             " bytes is not a whole number of " + std::to_string(L) +
                             "-byte records\n"))
      << o.out;
  EXPECT_TRUE(Has(o.err, "repairs the set")) << o.err;

  o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, Name("SET") +
                       ": 2 plants filed, the part of a record at the end of the data file (" +
                       std::to_string(part) + " bytes) completed with zeros\n");
  const std::vector<uint8_t> after = FileBytes(DatFile("SET"));
  ASSERT_EQ(after.size(), 3 * L);
  EXPECT_TRUE(std::equal(cut.begin(), cut.begin() + part, after.begin() + 2 * L));
  EXPECT_TRUE(
      std::all_of(after.begin() + 2 * L + part, after.end(), [](uint8_t b) { return b == 0; }));
  const PlantRec completed = LivePlants("SET")[1];
  EXPECT_EQ(ScientificName(completed), "Quercus alba");
  EXPECT_EQ(FieldText(completed, edition::CommonNameField), "White Oak");
  EXPECT_EQ(Run({"check", Name("SET")}).status, 0);
}

// A data file that holds the most records it may cannot take a part of a
// record at its end as one more: the part is left as it is, and both the
// check and the rebuild say so.
TEST_F(RepairToolTest, APartOfARecordBeyondTheLastRecordNumberIsLeftAndSaidSo) {
  MakeSet("SET", {});
  std::vector<uint8_t> bytes = FileBytes(DatFile("SET"));
  PutInt16LE(&bytes[6], 32767);  // closed properly with all its records
  bytes.resize(32767 * L, 0);
  // Record 1 a plant, every other record free (on the chain, one after the
  // other).
  const RecordBytes plant = EncodeRecord(Plant("Acer", "rubrum", "Red Maple"));
  std::copy(plant.begin(), plant.end(), bytes.begin() + L);
  PutInt16LE(&bytes[0], 2);
  PutInt16LE(&bytes[2], 32765);
  for (int r = 2; r < 32767; ++r) PutInt16LE(&bytes[r * L], r < 32766 ? r + 1 : -1);
  const std::vector<uint8_t> part = {0, 0, 4, 'A', 'c', 'e', 'r', 7, 'n', 'e', 'g'};
  bytes.insert(bytes.end(), part.begin(), part.end());
  WriteFileBytes(DatFile("SET"), bytes);
  ASSERT_EQ(Run({"rebuild", Name("SET")}).status, 1);  // the indexes, for the check below

  ToolRun o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, Dat() + ": its size of " + std::to_string(32767 * L + part.size()) +
                       " bytes is not a whole number of " + std::to_string(L) +
                       "-byte records; holding the most records it may, it cannot take the part "
                       "at its end as a record\n");
  EXPECT_EQ(o.err, UtilName() + ": 1 problem found; a rebuild does not mend it\n");

  o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, Name("SET") +
                       ": 1 plant filed, the part of a record at the end of the data file (11 "
                       "bytes) left as it is\n");
  EXPECT_EQ(o.err, UtilName() +
                       ": The data file ends in part of a record. It is left as it is: the file "
                       "holds the most records it can.\n" +
                       UtilName() +
                       ": the indexes were built, but the set holds records that they leave out\n");
  EXPECT_EQ(FileBytes(DatFile("SET")), bytes);
  LeavesDamage();
}

// Codes beyond their lists are listed with their record, criterion and code;
// no rebuild mends them, and the check says so.
TEST_F(RepairToolTest, CheckListsEveryCodeBeyondItsList) {
  PlantRec odd = Plant("Acer", "rubrum", "Red Maple");
  SetFieldCode(odd, 6, 16);   // criterion 3, Mature Height: 15 choices in both editions
  SetFieldCode(odd, 28, 99);  // use slot 2: 15 choices
  StoreRecords({EncodeRecord(Plant("Quercus", "alba", "White Oak")), EncodeRecord(odd)});
  ASSERT_EQ(Run({"rebuild", Name("SET")}).status, 0);
  const std::string uses = kKvw ? "Landscape Use" : "Uses";
  const ToolRun o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, Dat() +
                       ": record 2 (\"Acer rubrum\"): criterion 3 (Mature Height) holds code 16, "
                       "beyond its list (0 to 15)\n" +
                       Dat() + ": record 2 (\"Acer rubrum\"): use slot 2 (" + uses +
                       ") holds code 99, beyond its list (0 to 15)\n");
  EXPECT_EQ(o.err, UtilName() + ": 2 problems found; a rebuild does not mend them\n");
  LeavesDamage();
}

// Names are code page 437: the check shows them in UTF-8 on a UTF-8 terminal
// and as plain ASCII with '?' elsewhere, never as raw bytes.
TEST_F(RepairToolTest, CheckShowsTheTextsOfRecordsInTheLocalesCharacterSet) {
  // 0x82 is e acute, 0x9B a cent sign.
  StoreRecords({EncodeRecord(Plant("Acer", "\x82l\x9B", "Red Maple")),
                EncodeRecord(Plant("Acer", "\x82l\x9B", "Other Maple"))});
  ToolRun o = Run({"check", Name("SET")});
  EXPECT_TRUE(Has(o.out, "have one scientific name, \"Acer \xC3\xA9l\xC2\xA2\"")) << o.out;
  EXPECT_TRUE(Has(o.out, "(\"MAPLE" + std::string(26, ' ') + "RED\") is not filed")) << o.out;
  EXPECT_TRUE(
      Has(o.out, "(\"ACER" + std::string(kKvw ? 11 : 1, ' ') + "\xC3\xA9L\xC2\xA2\") is not filed"))
      << o.out;
  UtilTerminal ascii;
  ascii.utf8 = false;
  o = Run({"check", Name("SET")}, ascii);
  EXPECT_TRUE(Has(o.out, "have one scientific name, \"Acer ?l?\"")) << o.out;
  EXPECT_TRUE(Has(o.out, "(\"ACER" + std::string(kKvw ? 11 : 1, ' ') + "?L?\") is not filed"))
      << o.out;
  for (char c : o.out) EXPECT_TRUE(c == '\n' || (c >= 32 && c <= 126)) << static_cast<int>(c);

  // A key of an index page that a bad write spoiled with an escape sequence
  // reaches the terminal as the code page's glyphs, not as a command to it.
  ASSERT_EQ(Run({"rebuild", Name("SET")}).status, 0);
  const std::vector<uint8_t> sci = FileBytes(SciFile("SET"));
  const int root = GetInt16LE(&sci[4]);
  const size_t key = root * IndexPageLength(MaxKeyLength) + 3 + 5;  // item 1's key
  PatchFile(SciFile("SET"), key, {0x1B, '[', '3', '1', 'm'});
  o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(Has(o.out, "\"\xE2\x86\x90[31m")) << o.out;  // the glyph of 27 is an arrow
  for (char c : o.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << o.out;
  LeavesDamage();
}

// Damage to the scientific-name index while the data file holds every plant:
// an export that would miss plants or write one twice is no export.
TEST_F(RepairToolTest, AnExportThatWouldMissOrDoublePlantsFailsAndWritesNothing) {
  std::vector<PlantRec> plants;
  for (int n = 1; n <= 40; ++n) plants.push_back(NumberedPlant(n));
  MakeSet("SET", plants);
  const std::string sci = SciFile("SET");
  const std::vector<uint8_t> sound = FileBytes(sci);
  const size_t page = IndexPageLength(MaxKeyLength);
  const int root = GetInt16LE(&sound[4]);
  ASSERT_GT(sound[root * page], 0) << "forty keys need more than one page";
  const std::string alert35 =
      UtilName() +
      ": The indexes do not match the data file. Close the file set and rebuild its indexes.\n";
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string told;  // a part of the last message
  };
  const Case cases[] = {
      {"the root is 0", [](std::vector<uint8_t>& b) { PutInt16LE(&b[4], 0); },
       "(40 plants of the data file not reached)"},
      {"the root's last item and its subtree lost",
       [&](std::vector<uint8_t>& b) { --b[root * page]; }, " of the data file not reached)"},
      {"the first leaf reached twice, the second not at all",
       [&](std::vector<uint8_t>& b) {
         const int16_t left = GetInt16LE(&b[root * page + 1]);
         PutInt16LE(&b[root * page + 3 + 2], left);  // item 1's child
       },
       " reached twice)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = sound;
    c.damage(bytes);
    WriteFileBytes(sci, bytes);
    const ToolRun o = Run({"export", Name("SET")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind(alert35, 0), 0u) << o.err;
    EXPECT_TRUE(Has(o.err, c.told)) << o.err;
    EXPECT_TRUE(Has(o.err, "nothing exported; " + UtilName() + " rebuild " + Name("SET") +
                               " mends the index\n"))
        << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(Exists("SET.txt"));
  }
  WriteFileBytes(sci, sound);
  EXPECT_EQ(Run({"export", Name("SET")}).status, 0);
}

// A text whose lines end with a CR alone is as many plants as lines, in the
// coded form and in the CSV form.
TEST_F(RepairToolTest, ATextWithLinesEndedByCrAloneImportsEveryLine) {
  std::string coded = CodedLine("Acer", "rubrum", "Red Maple") +
                      CodedLine("Quercus", "alba", "White Oak") +
                      CodedLine("Betula", "nigra", "River Birch");
  for (size_t at = coded.find("\r\n"); at != std::string::npos; at = coded.find("\r\n", at))
    coded.erase(at + 1, 1);
  ASSERT_EQ(coded.find('\n'), std::string::npos);
  WriteText("IN.TXT", coded);
  ToolRun o = Run({"import", Name("IN.TXT"), Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, Name("SET") + ": 3 plants read from " + Name("IN.TXT") + "; 3 plants filed\n");
  EXPECT_EQ(LivePlants("SET").size(), 3u);

  const std::string header = kKvw ? "Genus,Species,Name" : "Scientific Name,Common Name,Family";
  const std::string rows =
      kKvw ? "Acer,rubrum,Red Maple\rQuercus,alba,White Oak\rBetula,nigra,River Birch\r"
           : "Acer rubrum,Red Maple,\rQuercus alba,White Oak,\rBetula nigra,River Birch,\r";
  WriteText("IN.csv", header + "\r" + rows);
  o = Run({"import", Name("IN.csv"), Name("CSV")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(LivePlants("CSV").size(), 3u);
}

// A field ends at the end of its line, so a line short of fields never takes
// the next line into a field, and each plant exports as one line.
TEST_F(RepairToolTest, ImportedFieldsEndAtTheLineAndEachPlantExportsAsOneLine) {
  // Names only: every criterion is missing, each line a plant cut short.
  const std::string names = kKvw ? "Acer\trubrum\tRed Maple\r\nQuercus\talba\tWhite Oak\n"
                                   "Betula\tnigra\tRiver Birch\r\n"
                                 : "Acer rubrum\tRed Maple\t\r\nQuercus alba\tWhite Oak\t\n"
                                   "Betula nigra\tRiver Birch\t\r\n";
  WriteText("IN.TXT", names);
  ToolRun o = Run({"import", Name("IN.TXT"), Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, UtilName() + ": Error in importing record: Acer rubrum\n" + UtilName() +
                       ": Error in importing record: Quercus alba\n" + UtilName() +
                       ": Error in importing record: Betula nigra\n" + UtilName() +
                       ": 3 plants imported incomplete\n");
  ASSERT_EQ(Run({"export", Name("SET")}).status, 0);
  EXPECT_EQ(ReadText("SET.txt"), CodedLine("Acer", "rubrum", "Red Maple") +
                                     CodedLine("Betula", "nigra", "River Birch") +
                                     CodedLine("Quercus", "alba", "White Oak"));
}

// A header whose free count is below 0 or beyond the records: info says it is
// damaged rather than show negative counts, and fails; the rebuild mends it.
TEST_F(RepairToolTest, InfoOfADamagedHeaderSaysSoAndTheRebuildMendsIt) {
  std::vector<PlantRec> plants;
  for (int n = 1; n <= 4; ++n) plants.push_back(NumberedPlant(n));
  MakeSet("SET", plants);
  for (const int16_t free_count : {int16_t{-2}, int16_t{5}}) {
    SCOPED_TRACE(free_count);
    std::vector<uint8_t> word(2);
    PutInt16LE(word.data(), free_count);
    PatchFile(DatFile("SET"), 2, word);
    ToolRun o = Run({"info", Name("SET")});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(Has(o.out,
                    "Active records: ? (the header is damaged)\n"
                    "Inactive records: ? (the header is damaged)\n"
                    "Total records: 4\n"))
        << o.out;
    EXPECT_EQ(o.err, UtilName() + ": the header of " + Dat() + " counts " +
                         std::to_string(free_count) + " free records of 4 records; " + UtilName() +
                         " rebuild " + Name("SET") + " mends it\n");
    EXPECT_EQ(Run({"rebuild", Name("SET")}).status, 0);
    o = Run({"info", Name("SET")});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(Has(o.out, "Active records: 4\nInactive records: 0\n")) << o.out;
  }
}

}  // namespace
}  // namespace kv::exchange_test
