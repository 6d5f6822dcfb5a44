/*
 * Checks what an index looks like on disk, how its pages pass through a cache of few slots, and
 * how damage is answered. The tests build an index and usually close it, because closing brings
 * changed pages and the header to the file; then they look at the raw bytes or open it again. The
 * damage tests alter those bytes and expect the next operations to halt with a report that gives
 * an error code. Cache and LastOpOK are shared between indexes, so LastOpOK is read right after
 * the call it belongs to.
 */
#include "store/index_file.hpp"

#include <gtest/gtest.h>

#include "store/byte_order.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"
#include "store_test_support.hpp"

namespace kv {
namespace {

using store_test::EngineTest;
using store_test::Report;
using store_test::RunToHalt;

// Adding 1000 keeps the number at four digits, so character order equals number order for i up to
// 8999.
std::string KeyOf(int i) {
  std::string key = "KEY" + std::to_string(1000 + i);
  return key;
}

class IndexFileTest : public EngineTest {
 protected:
  // rec_no is a copy, so nothing InsertKey does to it reaches the caller. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  void Insert(IndexFile& ix, const std::string& text, int16_t rec_no) {
    IndexKey key(text);
    InsertKey(ix, rec_no, key);
    ASSERT_TRUE(LastOpOK) << text;
  }
  // An index of count ascending keys, closed.
  void BuildIndex(const std::string& file, int count, int16_t key_length = MaxKeyLength) {
    IndexFile ix;
    CreateIndexFile(ix, Name(file), key_length, false);
    ASSERT_TRUE(LastOpOK);
    for (int i = 1; i <= count; ++i) Insert(ix, KeyOf(i), static_cast<int16_t>(i));
    CloseIndexFile(ix);
  }
};

TEST_F(IndexFileTest, PageRecordLengthOfTheEdition) {
  // A page is 3 bytes plus 16 items of key length + 5, so 16 * 35 + 83 = 643 and 16 * 50 + 83 =
  // 883.
  constexpr int kExpected = edition::ShortName == "KVW" ? 643 : 883;
  EXPECT_EQ(IndexPageLength(MaxKeyLength), kExpected);
  BuildIndex("T.SIX", 1);
  EXPECT_EQ(FileBytes("T.SIX").size(), 2u * kExpected);
}

TEST_F(IndexFileTest, NewIndexHasOnlyItsHeaderAndTenKeysFillOnePage) {
  IndexFile ix;
  CreateIndexFile(ix, Name("T.SIX"), MaxKeyLength, false);
  ASSERT_TRUE(LastOpOK);
  // The count includes the header record, and Root 0 means that there is no root page yet.
  EXPECT_EQ(RecordCount(ix.pages), 1);
  EXPECT_EQ(ix.Root, 0);
  for (int i = 1; i <= 10; ++i) Insert(ix, KeyOf(i), static_cast<int16_t>(i));
  CloseIndexFile(ix);
  std::vector<uint8_t> bytes = FileBytes("T.SIX");
  ASSERT_EQ(bytes.size(), 2u * IndexPageLength(MaxKeyLength));
  EXPECT_EQ(GetInt16LE(&bytes[4]), 1);  // RootPage
  EXPECT_EQ(GetInt16LE(&bytes[6]), 2);  // CountAtClose

  OpenIndexFile(ix, Name("T.SIX"), MaxKeyLength, false);
  ASSERT_TRUE(LastOpOK);
  EXPECT_EQ(ix.Root, 1);
  EXPECT_EQ(RecordCount(ix.pages), 2);
  EXPECT_TRUE(CheckIndexTree(ix).empty());
}

TEST_F(IndexFileTest, ShortKeyLengthStoresNarrowItemsThatReadBackUnchanged) {
  constexpr int16_t kKeyLength = 20;
  constexpr int kPage = 16 * kKeyLength + 83;
  IndexFile ix;
  CreateIndexFile(ix, Name("T.SIX"), kKeyLength, false);
  // Records go in as 1, 2, 3, but the items must lie sorted as 2, 1, 3. The last key has 22
  // characters, two more than fit.
  std::vector<std::string> keys = {"ACER CAMPESTRE", "ABIES ALBA", "ZELKOVA SERRATA KEAKI1"};
  int16_t rec = 0;
  for (const std::string& k : keys) Insert(ix, k, ++rec);
  CloseIndexFile(ix);

  std::vector<uint8_t> bytes = FileBytes("T.SIX");
  ASSERT_EQ(bytes.size(), 2u * kPage);
  const uint8_t* page = &bytes[kPage];
  EXPECT_EQ(page[0], 3);
  EXPECT_EQ(GetInt16LE(page + 1), 0);
  // Items are 25 bytes apart: "ABIES ALBA" first, the long key cut to 20.
  const uint8_t* item1 = page + 3;
  // The record number fills an item's first two bytes, the key's length is byte 4 and its
  // characters start at byte 5.
  const uint8_t* item3 = page + 3 + 2 * 25;
  EXPECT_EQ(GetInt16LE(item1), 2);
  EXPECT_EQ(item1[4], 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item1 + 5), 10), "ABIES ALBA");
  EXPECT_EQ(GetInt16LE(item3), 3);
  EXPECT_EQ(item3[4], 20);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item3 + 5), 20), "ZELKOVA SERRATA KEAK");

  OpenIndexFile(ix, Name("T.SIX"), kKeyLength, false);
  std::vector<std::string> read;
  int16_t rec_no = 0;
  IndexKey key;
  // A newly opened index has no position, so the first step yields the lowest key; the step past
  // the last one fails and ends the loop.
  for (StepNextKey(ix, rec_no, key); LastOpOK; StepNextKey(ix, rec_no, key))
    read.push_back(key.str());
  EXPECT_EQ(read,
            (std::vector<std::string>{"ABIES ALBA", "ACER CAMPESTRE", "ZELKOVA SERRATA KEAK"}));
  // Packing the page read back gives the same bytes.
  IndexPage& fetched = FetchPage(ix, 1);
  std::vector<uint8_t> packed(kPage);
  PackPage(fetched, kKeyLength, packed);
  // The whole record is compared, so bytes 78 to 402, behind the third item, must survive the
  // round trip too.
  EXPECT_EQ(packed, std::vector<uint8_t>(bytes.begin() + kPage, bytes.end()));
}

TEST_F(IndexFileTest, SixthPageEvictsTheLeastRecentlyUsedWritingOnlyChangedPages) {
  BuildIndex("T.SIX", 120);
  IndexFile ix;
  OpenIndexFile(ix, Name("T.SIX"), MaxKeyLength, false);
  // Pages up to 9 are fetched below, which with the header takes ten records.
  ASSERT_GE(RecordCount(ix.pages), 10);
  SetPageCacheSlots(kFewestCacheSlots);
  for (int16_t p = 1; p <= 5; ++p) FetchPage(ix, p);
  IndexPage& two = FetchPage(ix, 2);  // now the most recently used
  // The change is made in the cached copy; without MarkPageDirty the eviction would not write it
  // back.
  two.Item(1).DataRecord = 999;
  MarkPageDirty(two);
  using Use = std::vector<std::pair<const IndexFile*, int16_t>>;
  EXPECT_EQ(CachedPagesByUse(), (Use{{&ix, 1}, {&ix, 3}, {&ix, 4}, {&ix, 5}, {&ix, 2}}));

  const int64_t writes = Faulty().writes();
  FetchPage(ix, 6);  // evicts page 1, unchanged: nothing written
  FetchPage(ix, 7);  // page 3
  FetchPage(ix, 8);  // page 4
  FetchPage(ix, 1);  // page 5
  EXPECT_EQ(Faulty().writes(), writes);
  // The cache now holds 2, 6, 7, 8, 1 in order of use. This lookup must not count as a use, or the
  // next fetch would evict page 6 instead.
  EXPECT_NE(FindCachedPage(ix, 2), nullptr);
  FetchPage(ix, 9);  // page 2, changed: written first
  EXPECT_EQ(Faulty().writes(), writes + 1);
  EXPECT_EQ(FindCachedPage(ix, 2), nullptr);
  // Page 2 starts two records into the file, and its first item follows the 3 bytes of count and
  // LeftChild.
  const size_t item1 = 2 * IndexPageLength(MaxKeyLength) + 3;
  EXPECT_EQ(GetInt16LE(&FileBytes("T.SIX")[item1]), 999);

  const int64_t reads = Faulty().reads();
  EXPECT_EQ(FetchPage(ix, 2).Item(1).DataRecord, 999);
  EXPECT_EQ(Faulty().reads(), reads + 1);
}

TEST_F(IndexFileTest, ClosingOneIndexLeavesTheOthersPagesCached) {
  SetPageCacheSlots(kFewestCacheSlots);
  IndexFile sci;
  IndexFile com;
  CreateIndexFile(sci, Name("T.SIX"), MaxKeyLength, false);
  CreateIndexFile(com, Name("T.CIX"), MaxKeyLength, true);
  for (int i = 1; i <= 20; ++i) {
    Insert(sci, KeyOf(i), static_cast<int16_t>(i));
    Insert(com, KeyOf(i), static_cast<int16_t>(i));
  }
  int com_slots = 0;
  for (const CacheSlot& slot : ThePageCache().Slots) com_slots += slot.Owner == &com;
  ASSERT_GT(com_slots, 0);

  const int64_t writes = Faulty().writes();
  int sci_dirty = 0;
  for (const CacheSlot& slot : ThePageCache().Slots) sci_dirty += slot.Owner == &sci && slot.Dirty;
  ASSERT_GT(sci_dirty, 0);
  // com may have changes that exist only in the cache; closing sci must not write them.
  const std::vector<uint8_t> com_on_disk = FileBytes("T.CIX");
  CloseIndexFile(sci);
  // Its pages (consecutive ones in one write) and its header; nothing of the
  // other index.
  EXPECT_GT(Faulty().writes(), writes + 1);
  EXPECT_LE(Faulty().writes(), writes + sci_dirty + 1);
  EXPECT_EQ(FileBytes("T.CIX"), com_on_disk);
  int left = 0;
  for (const CacheSlot& slot : ThePageCache().Slots) {
    // Slots know their index by its address, and sci is opened again below as the same object, so
    // a slot left here could pass for one of its pages.
    EXPECT_NE(slot.Owner, &sci);
    left += slot.Owner == &com;
  }
  EXPECT_EQ(left, com_slots);
  EXPECT_TRUE(CheckIndexTree(com).empty());
  CloseIndexFile(com);

  OpenIndexFile(sci, Name("T.SIX"), MaxKeyLength, false);
  EXPECT_TRUE(CheckIndexTree(sci).empty());
  int16_t rec_no = 0;
  IndexKey key(KeyOf(20));
  FindExactKey(sci, rec_no, key);
  EXPECT_TRUE(LastOpOK);
  EXPECT_EQ(rec_no, 20);
}

// A broken index ends in the report, whatever the operation.
struct BrokenIndex {
  const char* what;
  int keys;                    // ascending keys in the index before the damage
  size_t offset;               // where the damage goes, from the start of page 1
  std::vector<uint8_t> bytes;  // the damage
  // In the table below, 153 goes with page numbers past the end of the file and 255 with the other
  // damage.
  int code;
  int record;  // kAnyRecord: the page reported depends on the operation
};
// No int16_t page number can equal this, whereas -1 is a real expectation in the table.
constexpr int kAnyRecord = -99999;

class BrokenIndexTest : public IndexFileTest, public ::testing::WithParamInterface<BrokenIndex> {};

constexpr size_t kPage = IndexPageLength(MaxKeyLength);
constexpr size_t kItem = IndexItemLength(MaxKeyLength);
// Offsets from the start of page 1: the header is at -kPage.
constexpr size_t kHeader = 0;
// Patch positions count from the start of the file: kPage1 + 3 + 4 is the length byte of the first
// item on page 1.
constexpr size_t kPage1 = kPage;
constexpr size_t kPage3 = 3 * kPage;

TEST_P(BrokenIndexTest, EveryOperationEndsInTheReport) {
  const BrokenIndex& c = GetParam();
  BuildIndex("T.SIX", c.keys);
  PatchFile("T.SIX", c.offset, c.bytes);
  using Op = std::function<void(IndexFile&)>;
  const Op ops[] = {
      [](IndexFile& ix) {
        int16_t r = 0;
        IndexKey k = "KEY1001";
        FindExactKey(ix, r, k);
      },
      [](IndexFile& ix) {
        int16_t r = 0;
        IndexKey k;
        for (int i = 0; i < 40; ++i) StepNextKey(ix, r, k);
      },
      [](IndexFile& ix) {
        int16_t r = 0;
        IndexKey k;
        // Backwards, the 8 keys of page 2 and the root's key come before LeftChild is followed, so
        // a damaged one is met only at the tenth step.
        for (int i = 0; i < 40; ++i) StepPrevKey(ix, r, k);
      },
      [](IndexFile& ix) {
        int16_t r = 77;
        // Sorts just before KEY1001, so the search goes down the left edge, where the damaged
        // child is.
        IndexKey k = "KEY1000A";
        InsertKey(ix, r, k);
      },
      [](IndexFile& ix) {
        int16_t r = 0;
        IndexKey k = "KEY1001";
        RemoveKey(ix, r, k);
      },
  };
  for (const Op& op : ops) {
    IndexFile ix;
    // Pages cached by the previous operation could otherwise be used in place of the damaged file.
    ResetPageCache();
    auto halt = RunToHalt([&] {
      OpenIndexFile(ix, Name("T.SIX"), MaxKeyLength, false);
      op(ix);
    });
    ASSERT_TRUE(halt.halted) << c.what;
    // 26 characters cover the heading, the three-digit code and the line break, but neither file
    // nor record.
    if (c.record == kAnyRecord)
      EXPECT_EQ(halt.report.substr(0, 26), Report(c.code, "", 0).substr(0, 26)) << c.what;
    else
      EXPECT_EQ(halt.report, Report(c.code, Name("T.SIX"), c.record)) << c.what;
  }
  IndexFile ix;
  OpenIndexFile(ix, Name("T.SIX"), MaxKeyLength, false);
  // This runs outside RunToHalt: the checker has to return the damage as text and not halt on it.
  EXPECT_FALSE(CheckIndexTree(ix).empty()) << c.what;
}

// Two-byte values are little-endian: {0xFD, 0xFF} is -3 and {0x00, 0x80} is -32768. With 3 keys
// the file has only the header and page 1, so root 9 lies past its end.
INSTANTIATE_TEST_SUITE_P(
    Pages, BrokenIndexTest,
    ::testing::Values(
        BrokenIndex{"17 items", 3, kPage1, {17}, 255, 1},
        BrokenIndex{"no items", 3, kPage1, {0}, 255, 1},
        BrokenIndex{"key longer than the index's",
                    3,
                    kPage1 + 3 + 4,
                    {static_cast<uint8_t>(MaxKeyLength + 1)},
                    255,
                    1},
        BrokenIndex{"negative LeftChild", 3, kPage1 + 1, {0xFD, 0xFF}, 255, 1},
        BrokenIndex{"data record 0", 3, kPage1 + 3, {0, 0}, 255, 1},
        BrokenIndex{"negative data record", 3, kPage1 + 3, {0x00, 0x80}, 255, 1},
        BrokenIndex{"root past the end", 3, kHeader + 4, {9, 0}, 153, 9},
        BrokenIndex{"negative root", 3, kHeader + 4, {0xFF, 0xFF}, 255, -1},
        // 17 keys: root 3 over leaves 1 and 2.
        BrokenIndex{"child past the end", 17, kPage3 + 1, {40, 0}, 153, 40},
        BrokenIndex{"child looping to its own page", 17, kPage3 + 1, {3, 0}, 255, kAnyRecord}));

TEST_F(IndexFileTest, TruncatedAndOtherEditionsFilesEndInTheReport) {
  BuildIndex("T.SIX", 3);
  std::vector<uint8_t> bytes = FileBytes("T.SIX");
  bytes.resize(kPage + 100);  // page 1 cut short
  WriteFileBytes("CUT.SIX", bytes);
  // The other edition's index: pages of the other key length.
  constexpr int kOther = MaxKeyLength == 35 ? 50 : 35;
  constexpr size_t kOtherPage = 16 * kOther + 83;
  std::vector<uint8_t> other(2 * kOtherPage, 0);
  PutInt16LE(&other[0], -1);
  PutInt16LE(&other[4], 1);
  other[kOtherPage] = 2;
  for (int i = 0; i < 2; ++i) {
    uint8_t* item = &other[kOtherPage + 3 + static_cast<size_t>(i) * (kOther + 5)];
    PutInt16LE(item, static_cast<int16_t>(i + 1));
    item[4] = kOther;
    std::fill_n(item + 5, kOther, static_cast<uint8_t>('A' + i));
  }
  // With MaxKeyLength 50 this file has 1286 bytes, too few for a page of 883 starting at 883. With
  // 35 it has 1766, and page 1 is looked for at 643, where the count byte is 0, as in the "no
  // items" case.
  WriteFileBytes("OTHER.SIX", other);
  for (const char* file : {"CUT.SIX", "OTHER.SIX"}) {
    IndexFile ix;
    int16_t r = 0;
    IndexKey k;
    auto halt = RunToHalt([&] {
      OpenIndexFile(ix, Name(file), MaxKeyLength, false);
      StepNextKey(ix, r, k);
      StepNextKey(ix, r, k);
    });
    ASSERT_TRUE(halt.halted) << file;
    EXPECT_EQ(halt.report.substr(0, 22), "File engine I/O error ") << file;
  }
}

TEST_F(IndexFileTest, FullDiskWhileWritingPagesEndsInTheReport) {
  IndexFile ix;
  CreateIndexFile(ix, Name("T.SIX"), MaxKeyLength, false);
  for (int i = 1; i <= 200; ++i) Insert(ix, KeyOf(i), static_cast<int16_t>(i));
  // Set after the inserts, so that it is the closing that runs out of space.
  Faulty().SetWriteBudget(3 * static_cast<int64_t>(kPage));
  auto halt = RunToHalt([&] { CloseIndexFile(ix); });
  ASSERT_TRUE(halt.halted);
  EXPECT_EQ(halt.report.substr(0, 26), "File engine I/O error 240\n");
}

}  // namespace
}  // namespace kv
