// Index files and the page cache that every open index shares.
//
// An index file is a data file (data_file.hpp) whose records are the pages of
// a B-tree of order 8: every page, inner or leaf, holds up to 16 complete
// items (key and data record number), every page but the root at least 8; the
// header's RootPage is the root, 0 for an empty tree. Pages are not chained.
//
// On-disk page, 16 * KeyLength + 83 bytes (643 in KVW, 883 in KVG), integers
// 16-bit little-endian signed:
//   offset 0                          1 byte   ItemCount, 0 to 16
//   offset 1                          2 bytes  LeftChild: subtree before item 1, 0 in a leaf
//   offset 3 + (i-1) * (KeyLength+5)           item i, i = 1 to 16
// On-disk item, KeyLength + 5 bytes:
//   offset 0  2 bytes          DataRecord, the data record the key belongs to
//   offset 2  2 bytes          Child: subtree between this item and the next, 0 in a leaf
//   offset 4  1 byte           KeyLen, 0 to KeyLength
//   offset 5  KeyLength bytes  the key; only the first KeyLen are meaningful
// All 16 item slots are always written: the slots after ItemCount, and the
// key bytes after KeyLen, as zeros, so that the same tree gives the same
// bytes whatever the cache held. Neither KeyLength nor whether duplicates
// are allowed is stored in the file.
//
// The page cache is shared by all open indexes. Its size is a parameter of
// SetPageCacheSlots: the program's default holds both trees of the largest set
// (so a whole-file job reads and writes each page once), and tests pin five
// slots to watch eviction. A page is found through a page-to-slot table of
// its index, and slots are reused least recently used first (an exact LRU,
// kept as a list). Page numbers come only from the allocation order and the
// free chain, so the files hold the same bytes whatever the cache's size.
// Changed pages are written when their slot is reused, and when their index
// is flushed or closed, then all of them in page order, consecutive pages in
// one transfer. A page read from disk is checked before use: more than 16
// items, a key longer than the index's key length, a data record number
// below 1 or a negative child stops the program with the engine's report
// (class 255, the page number as record).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "edition.hpp"
#include "platform/pstr.hpp"
#include "store/data_file.hpp"

namespace kv {

inline constexpr int kPageCapacity = 16;
inline constexpr int kOrder = 8;
// A split makes two pages of kOrder items and a merge one full page.
static_assert(kPageCapacity == 2 * kOrder);
inline constexpr int kPathLength = 5;
// Slots of the page cache as the program runs it: both trees of a full set
// (32,766 keys, at worst half-full pages) fit, a few megabytes.
inline constexpr int kPageCacheSlots = 10'000;
// The cache of the file format's first design, which tests pin.
inline constexpr int kFewestCacheSlots = 5;
inline constexpr int MaxKeyLength = edition::MaxKeyLength;

// Bytes of one page on disk for an index of the given key length.
constexpr int IndexPageLength(int key_length) { return kPageCapacity * key_length + 83; }
constexpr int IndexItemLength(int key_length) { return key_length + 5; }

static_assert(IndexPageLength(MaxKeyLength) <= edition::RecordBufferSize);

using IndexKey = PStr<MaxKeyLength>;

struct IndexItem {
  int16_t DataRecord = 0;
  int16_t Child = 0;
  IndexKey Key;
};

// A page in memory; items are numbered 1 to 16 as on disk.
struct IndexPage {
  uint8_t ItemCount = 0;
  int16_t LeftChild = 0;
  std::array<IndexItem, kPageCapacity> Items;

  IndexItem& Item(int i) { return Items[static_cast<size_t>(i - 1)]; }
  const IndexItem& Item(int i) const { return Items[static_cast<size_t>(i - 1)]; }
  // Child i: LeftChild for 0, else item i's Child.
  int16_t ChildAt(int i) const { return i == 0 ? LeftChild : Item(i).Child; }
};

struct KeyPathEntry {
  int16_t Page = 0;
  int16_t Index = 0;
};

// The handle of one open index. The cache knows a handle by its address, so a
// handle is neither copied nor moved; destroying one forgets its cached pages.
struct IndexFile {
  IndexFile() = default;
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;
  ~IndexFile();

  DataFile pages;
  bool DuplicatesAllowed = false;
  int16_t KeyLength = 0;
  int16_t Root = 0;
  int16_t PathDepth = 0;  // valid KeyPath entries; 0: no current position
  // Entries 1 to kPathLength (entry 0 unused): entry 1 is the root, entry
  // PathDepth the page of the current item.
  std::array<KeyPathEntry, kPathLength + 1> KeyPath{};
  // Page number -> cache slot that may hold it (checked against the slot's
  // owner and page number before use); -1 for none.
  std::vector<int32_t> slot_of;
};

struct CacheSlot {
  IndexFile* Owner = nullptr;  // none: the slot is free
  int16_t PageNo = 0;
  bool Dirty = false;
  IndexPage Page;
};

// A slot's place in the use order: the next older and newer slot in use, -1
// at either end.
struct UseLink {
  int32_t older = -1;
  int32_t newer = -1;
};

struct PageCache {
  // Reserved to the cache's size at its first use and grown as pages come
  // in, so that a slot never moves while the program holds its page.
  std::vector<CacheSlot> Slots;
  std::vector<UseLink> links;  // one per slot, apart from the pages to stay compact
  int capacity = kPageCacheSlots;
  int32_t oldest = -1;  // the slot in use least recently used, -1 when none
  int32_t newest = -1;
  std::vector<int32_t> free_slots;  // slots given up by a close or a release
};

PageCache& ThePageCache();

// Empties every slot; the cache keeps its size.
void ResetPageCache();
// Empties the cache and gives it room for slots pages (at least five).
void SetPageCacheSlots(int slots);
// The cache emptied at its program's size, and ResetDataFileEngine: the
// engine as at start-up.
void ResetFileEngine();

// Creates (or replaces) an empty index; LastOpOK tells whether it was created.
// As a replacement (CreateMode::kReplacement) it is built beside the file of
// that name and takes its place only at CloseIndexFile (data_file.hpp).
void CreateIndexFile(IndexFile& ix, std::string_view name, int16_t key_length, bool duplicates,
                     CreateMode how = CreateMode::kInPlace);
// Opens an existing index, for reading and writing or for reading only;
// LastOpOK false when the file does not exist or may not be opened.
void OpenIndexFile(IndexFile& ix, std::string_view name, int16_t key_length, bool duplicates,
                   OpenMode mode = OpenMode::kReadWrite);
// Writes the index's changed pages in page order and its header; the index
// is then complete on disk, its pages stay cached.
void FlushIndexFile(IndexFile& ix);
// SyncDataFile of the index's file: what FlushIndexFile wrote made durable.
void SyncIndexFile(IndexFile& ix);
// FlushIndexFile and SyncIndexFile, forgets the index's cached pages (other
// indexes' pages stay) and closes the file.
void CloseIndexFile(IndexFile& ix);
// Forgets the index's cached pages and gives up its file without writing
// anything: an index being built as a replacement leaves the old one as it
// was.
void DropIndexFile(IndexFile& ix);
// Reads every page of the index that the cache has room for, in large
// blocks, for work that walks the whole tree; a page that does not decode is
// left to be read (and reported) when the tree reaches it.
void LoadIndexPages(IndexFile& ix);

// The cached page pageNo of ix, read from disk if needed.
IndexPage& FetchPage(IndexFile& ix, int16_t page_no);
// A slot for a new page of ix numbered by AllocateRecord; its content is
// whatever the slot held, and the caller fills every field it relies on.
IndexPage& AllocatePage(IndexFile& ix, int16_t& page_no);
// The page (a slot's) has changed and must be written back.
void MarkPageDirty(IndexPage& page);
// Frees the page's record in its index file and empties its slot.
void ReleasePage(IndexPage& page);

// Encodes a page in the on-disk form for key length k (bytes must hold
// IndexPageLength(k)).
void PackPage(const IndexPage& page, int key_length, std::span<uint8_t> bytes);
// Decodes a page from its on-disk form. Answers an empty text, or what breaks
// the format (then the page is not to be used).
std::string UnpackPage(std::span<const uint8_t> bytes, int key_length, IndexPage& page);

// The slot holding page pageNo of ix, or null; for checkers and tests.
const CacheSlot* FindCachedPage(const IndexFile& ix, int16_t page_no);

// The (index, page number) of the cached pages from least to most recently
// used; for tests.
std::vector<std::pair<const IndexFile*, int16_t>> CachedPagesByUse();

}  // namespace kv
