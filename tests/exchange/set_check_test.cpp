// The set checker finds each kind of damage, and the rebuild repairs what
// it finds.
#include <gtest/gtest.h>

#include <functional>

#include "exchange/rebuild.hpp"
#include "store/byte_order.hpp"
#include "exchange_test_support.hpp"

namespace kv::exchange_test {
namespace {

class SetCheckTest : public ExchangeTest {
 protected:
  // Six plants; record 4 freed through the set, so the chain is 4.
  void MakeGarden() {
    // Plant n lands in record n of the new set, which is why record 4 is erased with plants[3] and
    // why the damage cases can name records by plant number.
    std::vector<PlantRec> plants;
    for (int n = 1; n <= 6; ++n) plants.push_back(NumberedPlant(n));
    MakeSet("SET", plants);
    FileSet& fs = TheFileSet();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(OpenSetFiles(fs, Name("SET")), 0);
    ErasePlant(fs, 4, plants[3]);
    CloseSetFiles(fs);
  }
  // Overwrites two bytes in place, low byte first, and leaves the file's length and its other
  // bytes alone.
  void PatchWord(const std::string& file, size_t offset, int16_t value) {
    std::vector<uint8_t> bytes(2);
    PutInt16LE(bytes.data(), value);
    PatchFile(file, offset, bytes);
  }
  // Opens the data file alone, for damage done behind the indexes' back.
  template <typename F>
  void WithData(F body) {
    DataFile data;
    OpenDataFile(data, DataFileName(Name("SET")), edition::RecordLength);
    // Leaves before body runs, so no damage is attempted on a data file that did not open.
    ASSERT_TRUE(LastOpOK);
    body(data);
    // Closing writes the header from data, so changes body makes to FreeHead or FreeCount reach
    // the file.
    CloseDataFile(data);
  }
};

// Declared ahead because the two types need each other: Damage holds a function taking the
// fixture, and the fixture takes Damage as its parameter type.
class SetCheckDamageTest;

struct Damage {
  const char* what;
  std::function<void(SetCheckDamageTest&)> apply;
  const char* expected;  // a part of one line of the checker's answer
  // False for damage the test does not expect a rebuild to mend, such as a data file that is
  // missing or cut short; the test then stops after the check.
  bool rebuild_repairs;
};

// The damage functions are lambdas outside the class and cannot reach the protected helpers, so
// this fixture offers them again as public members.
class SetCheckDamageTest : public SetCheckTest, public ::testing::WithParamInterface<Damage> {
 public:
  void Patch(const std::string& file, size_t offset, int16_t value) { PatchWord(file, offset, value); }
  std::string Dat() const { return DatFile("SET"); }
  std::string Sci() const { return SciFile("SET"); }
  std::string Com() const { return ComFile("SET"); }
  void Data(const std::function<void(DataFile&)>& body) { WithData(body); }
  using SetCheckTest::WriteFileBytes;
  void Remove(const std::string& file) { std::filesystem::remove(Name(file)); }
  void Append(const std::string& file, size_t n) {
    std::vector<uint8_t> bytes = FileBytes(file);
    // Only the added bytes take the value 0x55. Three of them leave the file ending in part of a
    // record.
    bytes.resize(bytes.size() + n, 0x55);
    WriteFileBytes(file, bytes);
  }
};

// The header fills the place of record 0, so record n starts at n * L.
const size_t L = edition::RecordLength;

// Each case starts from the set of MakeGarden: six records, FreeHead 4 and FreeCount 1. In the
// data file, offset 0 is the free head and offset 2 the free count, and the first word of a free
// record is its link. Thus 77 at offset 0 points past the last record, and 4 written at 4 * L
// makes record 4 follow itself.
std::vector<Damage> Damages() {
  return {
      {"data file missing", [](SetCheckDamageTest& t) { t.Remove(t.Dat()); }, "not found", false},
      {"data file with a broken record at its end",
       [](SetCheckDamageTest& t) { t.Append(t.Dat(), 3); }, "not a whole number", false},
      {"data file shorter than its header",
       [](SetCheckDamageTest& t) { t.WriteFileBytes(t.Dat(), {1, 2, 3}); }, "shorter than its header",
       false},
      {"index file shorter than its header",
       [](SetCheckDamageTest& t) { t.WriteFileBytes(t.Sci(), {}); }, "shorter than its header",
       true},
      {"header of an earlier close",
       [](SetCheckDamageTest& t) { t.Patch(t.Dat(), 6, 3); }, "not closed properly", false},
      {"free chain out of range",
       [](SetCheckDamageTest& t) { t.Patch(t.Dat(), 0, 77); }, "outside records", true},
      {"live record on the free chain",
       [](SetCheckDamageTest& t) { t.Patch(t.Dat(), 0, 2); }, "record in use", true},
      {"free chain loop",
       [](SetCheckDamageTest& t) { t.Patch(t.Dat(), 4 * L, 4); }, "loops", true},
      {"free count wrong",
       [](SetCheckDamageTest& t) { t.Patch(t.Dat(), 2, 3); }, "FreeCount says", true},
      {"free record missing from the chain",
       [](SetCheckDamageTest& t) {
         t.Data([](DataFile& d) {
           // Freed behind the header's back: the old chain is kept.
           const int16_t head = d.FreeHead, count = d.FreeCount;
           // With the header put back to head 4 and count 1, record 5 is marked free but cannot be
           // reached from the chain.
           FreeRecord(d, 5);
           d.FreeHead = head;
           d.FreeCount = count;
         });
       },
       "missing from the free chain", true},
      {"scientific-name index missing", [](SetCheckDamageTest& t) { t.Remove(t.Sci()); },
       "not found", true},
      {"common-name index with its root outside the file",
       [](SetCheckDamageTest& t) { t.Patch(t.Com(), 4, 90); }, "root", true},
      {"a plant stored without its keys",
       [](SetCheckDamageTest& t) {
         t.Data([](DataFile& d) {
           int16_t n = 0;
           // Only the data file is open, so neither index gets a key for plant 40.
           StoreNewRecord(d, n, EncodeRecord(NumberedPlant(40)));
         });
       },
       "is not filed", true},
      {"a key naming a freed record",
       [](SetCheckDamageTest& t) { t.Data([](DataFile& d) { FreeRecord(d, 2); }); },
       "which is free", true},
      {"a key that is not its record's",
       [](SetCheckDamageTest& t) {
         // Record 3 now holds plant 41 while both indexes still file it under the names of plant
         // 3.
         t.Data([](DataFile& d) { WriteRecord(d, 3, EncodeRecord(NumberedPlant(41))); });
       },
       "whose key is", true},
  };
}

TEST_P(SetCheckDamageTest, FindsTheDamage) {
  MakeGarden();
  // The set must pass before it is damaged, or a problem found later might not come from the
  // damage.
  ASSERT_TRUE(CheckFileSet(Name("SET")).empty());
  const Damage& damage = GetParam();
  damage.apply(*this);
  const std::vector<std::string> problems = CheckFileSet(Name("SET"));
  bool found = false;
  // One kind of damage can give several lines, so it is enough that any one of them contains the
  // expected words.
  for (const std::string& line : problems) found = found || line.find(damage.expected) != std::string::npos;
  EXPECT_TRUE(found) << damage.what << ": " << ::testing::PrintToString(problems);
  if (damage.rebuild_repairs) {
    // The result is not looked at; the repair is judged by a second check that must find nothing.
    RebuildIndexes(Name("SET"), report_);
    EXPECT_TRUE(CheckFileSet(Name("SET")).empty())
        << damage.what << ": " << ::testing::PrintToString(CheckFileSet(Name("SET")));
  } else {
    LeavesDamage();
  }
}

// The cases are numbered by their place in the list, so a failure is easier to trace by the what
// text than by its number.
INSTANTIATE_TEST_SUITE_P(Kinds, SetCheckDamageTest, ::testing::ValuesIn(Damages()));

TEST_F(SetCheckTest, ASoundSetIsNotChangedByTheCheck) {
  MakeGarden();
  const std::vector<uint8_t> data = FileBytes(DatFile("SET"));
  const std::vector<uint8_t> sci = FileBytes(SciFile("SET"));
  // A stale header stays stale: the checker writes nothing.
  PatchWord(DatFile("SET"), 6, 2);
  // Taken after the patch, since it is the damaged file that the check must leave byte for byte as
  // it was.
  const std::vector<uint8_t> stale = FileBytes(DatFile("SET"));
  EXPECT_FALSE(CheckFileSet(Name("SET")).empty());
  EXPECT_EQ(FileBytes(DatFile("SET")), stale);
  EXPECT_EQ(FileBytes(SciFile("SET")), sci);
  // Proves that the patch did change the file, so that the comparison above was made on a stale
  // header and not on a sound one.
  EXPECT_NE(stale, data);
  LeavesDamage();
}

}  // namespace
}  // namespace kv::exchange_test
