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
// key bytes after KeyLen, as zeros, so that the same tree gives the same bytes.
// Neither KeyLength nor whether duplicates are allowed is stored in the file.
//
// The cache has five slots shared by all open indexes, identified by (owner
// handle, page number) and reused least recently used first. Changed pages are
// written when their slot is reused or their index is closed. A page read from
// disk is checked before use: more than 16 items, a key longer than the
// index's key length, a data record number below 1 or a negative child stops
// the program with the engine's report (class 255, the page number as record).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "edition.hpp"
#include "platform/pstr.hpp"
#include "store/data_file.hpp"

namespace kv {

inline constexpr int kPageCapacity = 16;
inline constexpr int kOrder = 8;
// A split makes two pages of kOrder items and a merge one full page.
static_assert(kPageCapacity == 2 * kOrder);
inline constexpr int kPathLength = 5;
inline constexpr int kCacheSize = 5;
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
};

struct CacheSlot {
  IndexPage Page;
  IndexFile* Owner = nullptr;
  int16_t PageNo = 0;
  bool Dirty = false;
};

struct PageCache {
  std::array<CacheSlot, kCacheSize> Slots;  // slot s is Slots[s - 1]
  std::array<int, kCacheSize> UseOrder{};   // slot numbers, least recently used first
};

PageCache& ThePageCache();

// Empties every slot; UseOrder 1, 2, 3, 4, 5.
void ResetPageCache();
// ResetPageCache and ResetDataFileEngine: the engine as at start-up.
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
// Writes the index's changed pages and its header, forgets its cached pages
// (other indexes' pages stay) and closes the file.
void CloseIndexFile(IndexFile& ix);
// Forgets the index's cached pages and gives up its file without writing
// anything: an index being built as a replacement leaves the old one as it
// was.
void DropIndexFile(IndexFile& ix);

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

}  // namespace kv
