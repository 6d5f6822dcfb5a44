/*
 * Exercises finding, stepping, inserting and removing on a tree whose pages hold up to 16 items
 * and, apart from the root, at least 8. Small tests pin down which page each key is on after a
 * split, a borrow or a merge, and which record number, key and position a call leaves behind. A
 * long random test then runs the same calls beside a std::set. The fixture's ix_ carries root,
 * free list and current position from call to call, and LastOpOK holds the outcome of the latest
 * one.
 */
#include "store/index_ops.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

#include "store/tree_check.hpp"
#include "store_test_support.hpp"

namespace kv {
namespace {

using store_test::EngineTest;

std::string KeyOf(int i) { return "K" + std::to_string(1000 + i); }

// Comparing the joined text with an empty string makes a failing test print the faults that were
// found.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

class IndexOpsTest : public EngineTest {
 protected:
  void Open(bool duplicates, int16_t key_length = MaxKeyLength) {
    CreateIndexFile(ix_, Name("T.SIX"), key_length, duplicates);
    ASSERT_TRUE(LastOpOK);
  }
  bool Insert(const std::string& text, int16_t rec_no) {
    // A local copy, because the calls may shorten the key to the index's key length.
    IndexKey key(text);
    InsertKey(ix_, rec_no, key);
    return LastOpOK;
  }
  // rec_no works both ways: with duplicate keys it selects the entry, and afterwards it holds the
  // record number of the removed one.
  bool Remove(const std::string& text, int16_t& rec_no) {
    IndexKey key(text);
    RemoveKey(ix_, rec_no, key);
    return LastOpOK;
  }
  // Keys of one page, in order.
  std::vector<std::string> PageKeys(int16_t page_no) {
    // The strings are copied out, so the result stays valid when a later fetch reuses the page's
    // slot. Items count from 1.
    IndexPage& page = FetchPage(ix_, page_no);
    std::vector<std::string> keys;
    for (int i = 1; i <= page.ItemCount; ++i) keys.push_back(page.Item(i).Key.str());
    return keys;
  }
  std::vector<std::string> Keys(int from, int to) {
    std::vector<std::string> keys;
    for (int i = from; i <= to; ++i) keys.push_back(KeyOf(i));
    return keys;
  }
  // Every entry by stepping forward from a cleared position.
  std::vector<std::pair<std::string, int16_t>> StepAll(bool backwards = false) {
    std::vector<std::pair<std::string, int16_t>> out;
    // With no position, the first step forward gives the lowest entry and the first step back the
    // highest, so one loop serves both directions.
    ResetKeyPosition(ix_);
    int16_t rec_no = 0;
    IndexKey key;
    for (;;) {
      backwards ? StepPrevKey(ix_, rec_no, key) : StepNextKey(ix_, rec_no, key);
      if (!LastOpOK) break;
      out.emplace_back(key.str(), rec_no);
    }
    return out;
  }
  void ExpectSound() { EXPECT_EQ(Join(CheckIndexTree(ix_)), ""); }

  IndexFile ix_;
};

TEST_F(IndexOpsTest, EmptyIndexFindsNothingAndTheFirstKeyMakesPageOne) {
  Open(false);
  int16_t rec_no = 5;
  IndexKey key("ABIES");
  using Op = void (*)(IndexFile&, int16_t&, IndexKey&);
  for (Op op :
       {Op{FindExactKey}, Op{FindKeyAtLeast}, Op{StepNextKey}, Op{StepPrevKey}, Op{RemoveKey}}) {
    // Preset to true, so that the false below can only come from the operation itself.
    LastOpOK = true;
    op(ix_, rec_no, key);
    EXPECT_FALSE(LastOpOK);
    EXPECT_EQ(rec_no, 5);
    EXPECT_EQ(key.str(), "ABIES");
  }
  ASSERT_TRUE(Insert("ABIES", 5));
  // Record 0 is the header, so the first page gets number 1.
  EXPECT_EQ(ix_.Root, 1);
  EXPECT_EQ(PageKeys(1), std::vector<std::string>{"ABIES"});
  ExpectSound();
}

TEST_F(IndexOpsTest, SeventeenAscendingKeysSplitTheFullPage) {
  Open(false);
  for (int i = 1; i <= 17; ++i) ASSERT_TRUE(Insert(KeyOf(i), static_cast<int16_t>(i)));
  // Page 1 split into itself and page 2; page 3 is the new root.
  EXPECT_EQ(ix_.Root, 3);
  // Of 17 keys the ninth moves up and 8 stay on each side.
  EXPECT_EQ(PageKeys(3), std::vector<std::string>{KeyOf(9)});
  IndexPage& root = FetchPage(ix_, 3);
  // LeftChild leads to the keys below the first item, an item's Child to the keys between it and
  // the next item.
  EXPECT_EQ(root.LeftChild, 1);
  EXPECT_EQ(root.Item(1).Child, 2);
  EXPECT_EQ(root.Item(1).DataRecord, 9);
  EXPECT_EQ(PageKeys(1), Keys(1, 8));
  EXPECT_EQ(PageKeys(2), Keys(10, 17));
  ExpectSound();
}

TEST_F(IndexOpsTest, SplitsPassUpTheMiddleOfSeventeenWhereverTheNewKeyFalls) {
  // The sixteen keys 2, 4, .., 32 fill a page; the seventeenth goes at
  // position r + 1.
  for (int r : {0, 5, 7, 8, 9, 12, 16}) {
    // r is the number of existing keys below the new key 2r + 1. For r = 5 key 11 goes in and 16
    // becomes the ninth; for r = 8 the new key 17 is itself the ninth and ends up in the root.
    IndexFile ix;
    CreateIndexFile(ix, Name("S" + std::to_string(r) + ".SIX"), MaxKeyLength, false);
    std::vector<int> all;
    for (int i = 1; i <= 16; ++i) {
      int16_t rec = static_cast<int16_t>(2 * i);
      IndexKey key(KeyOf(2 * i));
      InsertKey(ix, rec, key);
      all.push_back(2 * i);
    }
    int16_t rec = static_cast<int16_t>(2 * r + 1);
    IndexKey key(KeyOf(2 * r + 1));
    InsertKey(ix, rec, key);
    all.insert(all.begin() + r, 2 * r + 1);
    // Record numbers equal key numbers here, so they stand for the keys.
    auto keys_of = [&](int16_t page_no) {
      std::vector<int> out;
      IndexPage& page = FetchPage(ix, page_no);
      for (int i = 1; i <= page.ItemCount; ++i) out.push_back(page.Item(i).DataRecord);
      return out;
    };
    EXPECT_EQ(keys_of(1), std::vector<int>(all.begin(), all.begin() + 8)) << "r=" << r;
    EXPECT_EQ(keys_of(3), std::vector<int>{all[8]}) << "r=" << r;
    EXPECT_EQ(keys_of(2), std::vector<int>(all.begin() + 9, all.end())) << "r=" << r;
    EXPECT_EQ(Join(CheckIndexTree(ix)), "");
  }
}

TEST_F(IndexOpsTest, SteppingRunsThroughAllEntriesThenStartsAgain) {
  Open(false);
  for (int i : {5, 3, 9, 1, 7}) ASSERT_TRUE(Insert(KeyOf(i), static_cast<int16_t>(i)));
  int16_t rec_no = 0;
  IndexKey key;
  for (int expected : {1, 3, 5, 7, 9}) {
    StepNextKey(ix_, rec_no, key);
    ASSERT_TRUE(LastOpOK);
    EXPECT_EQ(rec_no, expected);
    EXPECT_EQ(key.str(), KeyOf(expected));
  }
  // Past the end a step fails, keeps the caller's values and clears the position, so the next one
  // starts at the first entry. Stepping back from the first entry fails likewise and then
  // continues from the last.
  StepNextKey(ix_, rec_no, key);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(rec_no, 9);
  StepNextKey(ix_, rec_no, key);
  EXPECT_TRUE(LastOpOK);
  EXPECT_EQ(rec_no, 1);
  StepPrevKey(ix_, rec_no, key);
  EXPECT_FALSE(LastOpOK);
  StepPrevKey(ix_, rec_no, key);
  EXPECT_EQ(rec_no, 9);
}

TEST_F(IndexOpsTest, DuplicateKeysAreOrderedByRecordNumber) {
  Open(true);
  ASSERT_TRUE(Insert("OAK", 7));
  ASSERT_TRUE(Insert("OAK", 3));
  ASSERT_TRUE(Insert("ASH", 9));
  // Key and record number together identify an entry; only the same pair is refused.
  EXPECT_FALSE(Insert("OAK", 7));
  int16_t rec_no = 0;
  IndexKey key("OAK");
  FindExactKey(ix_, rec_no, key);
  EXPECT_TRUE(LastOpOK);
  // The lowest record number with this key, although 7 was inserted first.
  EXPECT_EQ(rec_no, 3);
  StepNextKey(ix_, rec_no, key);
  EXPECT_TRUE(LastOpOK);
  EXPECT_EQ(rec_no, 7);
  EXPECT_EQ(key.str(), "OAK");

  // Absent in an index with duplicates: the next entry's record and key.
  key.Assign("BIRCH");
  FindExactKey(ix_, rec_no, key);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(rec_no, 3);
  EXPECT_EQ(key.str(), "OAK");
  // The failed search left its position on OAK 3, so the step goes on to OAK 7.
  StepNextKey(ix_, rec_no, key);
  EXPECT_EQ(rec_no, 7);

  // The record number picks which of the two OAK entries is removed.
  rec_no = 7;
  key.Assign("OAK");
  RemoveKey(ix_, rec_no, key);
  EXPECT_TRUE(LastOpOK);
  EXPECT_EQ(StepAll(), (std::vector<std::pair<std::string, int16_t>>{{"ASH", 9}, {"OAK", 3}}));
}

TEST_F(IndexOpsTest, AbsentKeyLeavesTheCallersValuesAndPositionsBelowIt) {
  Open(false, 6);
  for (int i : {2, 4, 6}) ASSERT_TRUE(Insert(KeyOf(i) + "X", static_cast<int16_t>(i)));
  // Keys are cut to 6 characters: "K1004X".
  int16_t rec_no = 42;
  IndexKey key("K1005XYZ");
  FindExactKey(ix_, rec_no, key);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(rec_no, 42);
  // The search shortens the caller's key even when it finds nothing. Its position is the entry
  // below, K1004X, which makes K1006X the next.
  EXPECT_EQ(key.str(), "K1005X");
  StepNextKey(ix_, rec_no, key);
  EXPECT_EQ(rec_no, 6);
  EXPECT_EQ(key.str(), "K1006X");

  // Cut to K1004X, this matches a stored key.
  key.Assign("K1004XYZ");
  FindExactKey(ix_, rec_no, key);
  EXPECT_TRUE(LastOpOK);
  EXPECT_EQ(rec_no, 4);

  key.Assign("A");
  FindKeyAtLeast(ix_, rec_no, key);
  EXPECT_TRUE(LastOpOK);
  EXPECT_EQ(rec_no, 2);
  EXPECT_EQ(key.str(), "K1002X");
  key.Assign("Z");
  rec_no = 1;
  FindKeyAtLeast(ix_, rec_no, key);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(rec_no, 1);
  StepNextKey(ix_, rec_no, key);  // the position was cleared
  EXPECT_EQ(rec_no, 2);
}

TEST_F(IndexOpsTest, ExistingKeyIsRefusedAndChangesNothing) {
  Open(false);
  for (int i = 1; i <= 40; ++i) ASSERT_TRUE(Insert(KeyOf(i), static_cast<int16_t>(i)));
  // A refused insert must not take a new page, so the count is compared afterwards.
  const int16_t pages = RecordCount(ix_.pages);
  int16_t rec_no = 99;
  IndexKey key(KeyOf(16));
  InsertKey(ix_, rec_no, key);
  EXPECT_FALSE(LastOpOK);
  EXPECT_EQ(rec_no, 99);
  EXPECT_EQ(RecordCount(ix_.pages), pages);
  key.Assign(KeyOf(16));
  FindExactKey(ix_, rec_no, key);
  // Record 16 and not 99: the existing entry was not overwritten.
  EXPECT_EQ(rec_no, 16);
  ExpectSound();
}

TEST_F(IndexOpsTest, KeysSortByCharacterCode) {
  Open(false);
  for (const char* k : {"apple", "Zebra", "ZEBRA", "Zeb", "\x82t\xE9"}) ASSERT_TRUE(Insert(k, 1));
  std::vector<std::string> keys;
  for (auto& [k, r] : StepAll()) keys.push_back(k);
  // Capitals come before small letters and a prefix before the longer key. Codes above 127 come
  // last, which takes an unsigned comparison: as a signed character \x82 would be negative and
  // sort first.
  EXPECT_EQ(keys, (std::vector<std::string>{"ZEBRA", "Zeb", "Zebra", "apple", "\x82t\xE9"}));
}

TEST_F(IndexOpsTest, RemovingARootKeyTakesItsPredecessorAndMerges) {
  Open(false);
  for (int i = 1; i <= 17; ++i) ASSERT_TRUE(Insert(KeyOf(i), static_cast<int16_t>(i)));
  int16_t rec_no = 0;
  ASSERT_TRUE(Remove(KeyOf(9), rec_no));
  EXPECT_EQ(rec_no, 9);
  // Key 8 replaced key 9 in the root; the left leaf, one short, merged with
  // page 2, which was freed, and the empty root page 3 after it.
  EXPECT_EQ(ix_.Root, 1);
  // The 7 keys left on page 1, key 8 brought back down from the root and the 8 of page 2 make a
  // full page of 16.
  std::vector<std::string> expected = Keys(1, 8);
  for (const std::string& k : Keys(10, 17)) expected.push_back(k);
  EXPECT_EQ(PageKeys(1), expected);
  EXPECT_EQ(ix_.pages.FreeHead, 3);
  EXPECT_EQ(ix_.pages.FreeCount, 2);
  ExpectSound();
  // Freed pages come back last freed first: the split takes page 3, the new
  // root page 2.
  ASSERT_TRUE(Insert(KeyOf(18), 18));
  EXPECT_EQ(ix_.Root, 2);
  EXPECT_EQ(FetchPage(ix_, 2).LeftChild, 1);
  EXPECT_EQ(FetchPage(ix_, 2).Item(1).Child, 3);
  // Keys 1 to 8 and 10 to 18 are 17 again, and the ninth of them is 10.
  EXPECT_EQ(PageKeys(2), std::vector<std::string>{KeyOf(10)});
  EXPECT_EQ(PageKeys(3), Keys(11, 18));
  ExpectSound();
}

TEST_F(IndexOpsTest, BorrowingTakesHalfTheSiblingsSurplus) {
  Open(false);
  // Root over two leaves: keys 1..8 and 10..17; four more fill the right leaf
  // to 12.
  for (int i = 1; i <= 21; ++i) ASSERT_TRUE(Insert(KeyOf(i), static_cast<int16_t>(i)));
  int16_t rec_no = 0;
  ASSERT_TRUE(Remove(KeyOf(1), rec_no));
  // The left leaf has 7; the right sibling of 12 gives (12 - 7) / 2 = 2.
  EXPECT_EQ(PageKeys(3), std::vector<std::string>{KeyOf(11)});
  // Borrowed keys pass through the parent, which keeps the order: 9 comes down from the root, 10
  // moves over and 11 goes up.
  std::vector<std::string> left = Keys(2, 10);
  EXPECT_EQ(PageKeys(1), left);
  EXPECT_EQ(PageKeys(2), Keys(12, 21));
  // Now from the last child: the left sibling of 9 gives (10 - 8) / 2 = 1.
  for (int i : {12, 13}) ASSERT_TRUE(Remove(KeyOf(i), rec_no));
  EXPECT_EQ(PageKeys(2), Keys(14, 21));
  ASSERT_TRUE(Remove(KeyOf(14), rec_no));
  // Page 2 was down to 7 and page 1 had 9, so one key moves: 11 comes down and 10 goes up.
  EXPECT_EQ(PageKeys(3), std::vector<std::string>{KeyOf(10)});
  EXPECT_EQ(PageKeys(1), Keys(2, 9));
  std::vector<std::string> right = {KeyOf(11)};
  for (const std::string& k : Keys(15, 21)) right.push_back(k);
  EXPECT_EQ(PageKeys(2), right);
  ExpectSound();
  // With 8 on each side the pages merge into the left one; the tree shrinks.
  ASSERT_TRUE(Remove(KeyOf(15), rec_no));
  // Page 2 drops to 7 while page 1 has 8 and none to spare; with the root's key that is 16, just
  // enough for one page.
  EXPECT_EQ(ix_.Root, 1);
  EXPECT_EQ(FetchPage(ix_, 1).ItemCount, 16);
  EXPECT_EQ(ix_.pages.FreeHead, 3);
  ExpectSound();
}

TEST_F(IndexOpsTest, RemovingEveryKeyFreesEveryPage) {
  Open(false);
  // A fixed seed makes a failure repeatable with the same library; the checks hold for any order.
  std::mt19937 rng(7);
  std::vector<int> order;
  for (int i = 1; i <= 600; ++i) order.push_back(i);
  std::shuffle(order.begin(), order.end(), rng);
  for (int i : order) ASSERT_TRUE(Insert(KeyOf(i), static_cast<int16_t>(i)));
  std::shuffle(order.begin(), order.end(), rng);
  for (int i : order) {
    int16_t rec_no = 0;
    ASSERT_TRUE(Remove(KeyOf(i), rec_no));
    EXPECT_EQ(rec_no, i);
  }
  EXPECT_EQ(ix_.Root, 0);
  // Every record except the header is on the free list.
  EXPECT_EQ(ix_.pages.FreeCount, RecordCount(ix_.pages) - 1);
  ExpectSound();
  CloseIndexFile(ix_);
  // Opening again shows that the empty root was stored in the file and not just in memory.
  OpenIndexFile(ix_, Name("T.SIX"), MaxKeyLength, false);
  EXPECT_EQ(ix_.Root, 0);
  ExpectSound();
}

// Thousands of random operations against a model, the tree checked after each.
struct ModelCase {
  bool duplicates;
  int key_length;
};

class IndexModelTest : public IndexOpsTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(IndexModelTest, AgreesWithAnOrderedSet) {
  const ModelCase c = GetParam();
  if (c.key_length > MaxKeyLength) GTEST_SKIP() << "keys this long do not fit this edition";
  Open(c.duplicates, static_cast<int16_t>(c.key_length));
  using Entry = std::pair<std::string, int16_t>;
  // Pairs sort by key and then by record number, the order of an index with duplicates.
  std::set<Entry> model;   // std::string orders its characters as unsigned bytes
  auto pos = model.end();  // the current entry; end: no position

  // Each case has its own fixed seed, such as 35 * 2 + 1 = 71.
  std::mt19937 rng(c.key_length * 2 + c.duplicates);
  auto random_key = [&] {
    // Few distinct stems, so that keys collide, share prefixes and exceed
    // the key length.
    static const char* stems[] = {"ACER", "ACER RUBRUM", "QUERCUS ROBUR", "a", "ZELKOVA"};
    std::string k = stems[rng() % 5];
    int extra = static_cast<int>(rng() % 60);
    for (int i = 0; i < extra; ++i) k.push_back(static_cast<char>("AB z\xE9"[rng() % 5]));
    // Up to two characters more than fit, so that cutting is tested as well.
    return k.substr(0, static_cast<size_t>(c.key_length) + rng() % 3);
  };
  auto cut = [&](std::string k) { return k.substr(0, static_cast<size_t>(c.key_length)); };
  // INT16_MIN is below the record numbers used here, which start at 1, so lower_bound lands on the
  // lowest of them.
  auto find_key = [&](const std::string& k) {
    // The first entry with this key.
    auto it = model.lower_bound(Entry{k, INT16_MIN});
    return it != model.end() && it->first == k ? it : model.end();
  };

  int tallest = 0;
  for (int step = 0; step < 3000; ++step) {
    const int choice = static_cast<int>(rng() % 100);
    // With duplicates only 40 record numbers are used, so that the same pair of key and record can
    // come up again.
    int16_t rec_no = static_cast<int16_t>(1 + rng() % (c.duplicates ? 40 : 30000));
    const int16_t given = rec_no;
    const std::string text = random_key();
    IndexKey key(text);
    const std::string k = cut(text);
    std::string what = "step " + std::to_string(step) + " op " + std::to_string(choice);
    if (choice < 45) {
      InsertKey(ix_, rec_no, key);
      // Without duplicates the key alone decides, whatever the record number.
      bool present = c.duplicates ? model.count(Entry{k, rec_no}) > 0 : find_key(k) != model.end();
      ASSERT_EQ(LastOpOK, !present) << what;
      if (!present) model.insert(Entry{k, rec_no});
      EXPECT_EQ(rec_no, given);
      // An insert, even a refused one, ends with no position.
      pos = model.end();
    } else if (choice < 70) {
      // Remove mostly keys that are there.
      if (!model.empty() && rng() % 4 != 0) {
        auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
        key.Assign(it->first);
        // Without duplicates the 1 plays no part in the search; RemoveKey has to replace it with
        // the record number it found.
        rec_no = c.duplicates ? it->second : static_cast<int16_t>(1);
      }
      const std::string kk = cut(key.str());
      auto it = c.duplicates ? model.find(Entry{kk, rec_no}) : find_key(kk);
      RemoveKey(ix_, rec_no, key);
      ASSERT_EQ(LastOpOK, it != model.end()) << what;
      if (it != model.end()) {
        EXPECT_EQ(rec_no, it->second) << what;
        model.erase(it);
      }
      // The erased entry may be the one pos pointed at, so pos must not be kept; the index drops
      // its position too.
      pos = model.end();
    } else if (choice < 82) {
      if (!model.empty() && rng() % 2 == 0) {
        key.Assign(std::next(model.begin(), static_cast<long>(rng() % model.size()))->first);
      }
      const std::string kk = cut(key.str());
      FindExactKey(ix_, rec_no, key);
      auto it = find_key(kk);
      if (it != model.end()) {
        ASSERT_TRUE(LastOpOK) << what;
        EXPECT_EQ(rec_no, it->second) << what;
        pos = it;
      } else {
        ASSERT_FALSE(LastOpOK) << what;
        auto next = model.lower_bound(Entry{kk, INT16_MIN});
        // With duplicates a failed search hands over the next entry and stands on it. Without them
        // the caller keeps its record number and the position is the entry below.
        if (c.duplicates) {
          if (next == model.end()) {
            EXPECT_EQ(rec_no, given);
            EXPECT_EQ(key.str(), kk);
            pos = model.end();
          } else {
            EXPECT_EQ(rec_no, next->second) << what;
            EXPECT_EQ(key.str(), next->first) << what;
            pos = next;
          }
        } else {
          EXPECT_EQ(rec_no, given);
          EXPECT_EQ(key.str(), kk);
          // Nothing lies below the first entry, so there the position is cleared; a step forward
          // still arrives at next.
          pos = next == model.begin() ? model.end() : std::prev(next);
        }
      }
    } else if (choice < 86) {
      const std::string kk = cut(key.str());
      FindKeyAtLeast(ix_, rec_no, key);
      auto it = model.lower_bound(Entry{kk, INT16_MIN});
      ASSERT_EQ(LastOpOK, it != model.end()) << what;
      if (it != model.end()) {
        EXPECT_EQ(rec_no, it->second) << what;
        EXPECT_EQ(key.str(), it->first) << what;
        pos = it;
      } else {
        // Unlike a failed FindExactKey, which can leave a neighbour as its position, this leaves
        // none.
        pos = model.end();
      }
    } else if (choice < 99) {
      const bool forward = choice < 93;
      // end stands for a step that must fail.
      auto want = model.end();
      if (forward) {
        // std::next of the last entry is end, and so is begin in an empty model; in both cases the
        // step fails.
        want = pos != model.end() ? std::next(pos) : model.begin();
      } else if (pos != model.begin() && !model.empty()) {
        // With no position, std::prev of end gives the last entry. The condition keeps it from
        // being applied to begin.
        want = std::prev(pos);
      }
      forward ? StepNextKey(ix_, rec_no, key) : StepPrevKey(ix_, rec_no, key);
      ASSERT_EQ(LastOpOK, want != model.end()) << what;
      if (want != model.end()) {
        EXPECT_EQ(rec_no, want->second) << what;
        EXPECT_EQ(key.str(), want->first) << what;
      } else {
        EXPECT_EQ(rec_no, given) << what;
      }
      pos = want;
    } else {
      // Closing and opening again may lose nothing but the position.
      CloseIndexFile(ix_);
      OpenIndexFile(ix_, Name("T.SIX"), static_cast<int16_t>(c.key_length), c.duplicates);
      ASSERT_TRUE(LastOpOK);
      pos = model.end();
    }
    // Neither this check nor the walk below may move the current position, since pos carries over
    // to the next round.
    ASSERT_EQ(Join(CheckIndexTree(ix_)), "") << what;
    int height = 0;
    // Counts levels down the left edge; the LeftChild 0 of a leaf ends the walk.
    for (int16_t p = ix_.Root; p != 0; p = FetchPage(ix_, p).LeftChild) ++height;
    tallest = std::max(tallest, height);
  }
  // Splits, borrows and merges happened on more than one level.
  if (c.key_length > 3) {
    // A third level appears only once a page above the leaves has been split.
    EXPECT_GE(tallest, 3);
  }
  EXPECT_EQ(StepAll().size(), model.size());
  std::vector<Entry> backwards = StepAll(true);
  // Given four iterators, std::equal compares the lengths as well.
  EXPECT_TRUE(std::equal(backwards.begin(), backwards.end(), model.rbegin(), model.rend()));
}

// Cases with length 50 are skipped where MaxKeyLength is 35.
INSTANTIATE_TEST_SUITE_P(KeyLengths, IndexModelTest,
                         ::testing::Values(ModelCase{false, 35}, ModelCase{true, 35},
                                           ModelCase{false, 50}, ModelCase{true, 50},
                                           ModelCase{true, 3}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                           // Gives names such as Dups35, which must be unique within the suite.
                           return std::string(info.param.duplicates ? "Dups" : "Unique") +
                                  std::to_string(info.param.key_length);
                         });

}  // namespace
}  // namespace kv
