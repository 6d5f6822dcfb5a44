#include "store/index_file.hpp"

#include <algorithm>
#include <cstdint>

#include "store/byte_order.hpp"

namespace kv {

namespace {

// Pages read from disk pass through this buffer; pages written back one by
// one through the next, so that an eviction between a read and its decoding
// cannot overwrite the page read.
std::array<uint8_t, edition::RecordBufferSize> read_bytes{};
std::array<uint8_t, edition::RecordBufferSize> write_bytes{};
// Runs of consecutive changed pages are packed here and written in one
// transfer.
std::vector<uint8_t>& RunBytes() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

// The cache, constant-initialised and never destroyed, so that handles with
// static lifetime may forget their pages at any time, even at exit.
union CacheStorage {
  constexpr CacheStorage() : cache() {}
  ~CacheStorage() {}
  PageCache cache;
};
constinit CacheStorage storage;

inline PageCache& TheCache() { return storage.cache; }

bool KeyLengthValid(int key_length) { return key_length >= 1 && key_length <= MaxKeyLength; }

CacheSlot& SlotAt(int32_t s) { return TheCache().Slots[static_cast<size_t>(s)]; }

// The slot whose page this is, or -1: a page of the cache is known by its
// place in the slots' storage.
int32_t SlotOf(const IndexPage& page) {
  const std::vector<CacheSlot>& slots = TheCache().Slots;
  if (slots.empty()) return -1;
  const auto base = reinterpret_cast<uintptr_t>(slots.data());
  const auto at = reinterpret_cast<uintptr_t>(&page);
  if (at < base) return -1;
  const size_t s = (at - base) / sizeof(CacheSlot);
  if (s >= slots.size() || &slots[s].Page != &page) return -1;
  return static_cast<int32_t>(s);
}

// The slot holding page page_no of ix, or -1.
int32_t LookUp(const IndexFile& ix, int16_t page_no) {
  if (page_no < 0 || static_cast<size_t>(page_no) >= ix.slot_of.size()) return -1;
  const int32_t s = ix.slot_of[static_cast<size_t>(page_no)];
  if (s < 0 || static_cast<size_t>(s) >= TheCache().Slots.size()) return -1;
  const CacheSlot& slot = SlotAt(s);
  return slot.Owner == &ix && slot.PageNo == page_no ? s : -1;
}

void Map(IndexFile& ix, int16_t page_no, int32_t s) {
  auto n = static_cast<size_t>(page_no);
  if (n >= ix.slot_of.size()) ix.slot_of.resize(std::max(n + 1, ix.slot_of.size() * 2), -1);
  ix.slot_of[n] = s;
}

void Unlink(int32_t s) {
  PageCache& cache = TheCache();
  UseLink& link = cache.links[static_cast<size_t>(s)];
  if (link.older >= 0)
    cache.links[static_cast<size_t>(link.older)].newer = link.newer;
  else if (cache.oldest == s)
    cache.oldest = link.newer;
  if (link.newer >= 0)
    cache.links[static_cast<size_t>(link.newer)].older = link.older;
  else if (cache.newest == s)
    cache.newest = link.older;
  link = UseLink{};
}

void LinkNewest(int32_t s) {
  PageCache& cache = TheCache();
  cache.links[static_cast<size_t>(s)] = UseLink{cache.newest, -1};
  if (cache.newest >= 0) cache.links[static_cast<size_t>(cache.newest)].newer = s;
  cache.newest = s;
  if (cache.oldest < 0) cache.oldest = s;
}

// Makes slot s, in use, the most recently used.
void Touch(int32_t s) {
  if (TheCache().newest == s) return;
  Unlink(s);
  LinkNewest(s);
}

void WriteBack(CacheSlot& slot) {
  if (!slot.Dirty || slot.Owner == nullptr) return;
  IndexFile& owner = *slot.Owner;
  PackPage(slot.Page, owner.KeyLength, write_bytes);
  WriteRecord(owner.pages, slot.PageNo, write_bytes);
  slot.Dirty = false;
}

// Takes slot s, in use, out of the use order, holding no page.
void Empty(int32_t s) {
  CacheSlot& slot = SlotAt(s);
  Unlink(s);
  slot.Owner = nullptr;
  slot.Dirty = false;
}

// Empties slot s, in use, and puts it with the free slots.
void Free(int32_t s) {
  Empty(s);
  TheCache().free_slots.push_back(s);
}

// Whether a slot can be added: the storage is reserved whole before the first
// one, and never grows past it, so that no slot moves.
bool CanGrow() {
  PageCache& cache = TheCache();
  const auto most = static_cast<size_t>(cache.capacity);
  if (cache.Slots.empty() && cache.Slots.capacity() < most) {
    cache.Slots.reserve(most);
    cache.links.reserve(most);
  }
  return cache.Slots.size() < std::min(most, cache.Slots.capacity());
}

// A slot for a new page, out of the use order: a free one, a new one while
// the cache has room, else the least recently used, written back first if
// it changed.
int32_t TakeSlot() {
  PageCache& cache = TheCache();
  if (!cache.free_slots.empty()) {
    const int32_t s = cache.free_slots.back();
    cache.free_slots.pop_back();
    return s;
  }
  if (CanGrow()) {
    cache.Slots.emplace_back();
    cache.links.emplace_back();
    return static_cast<int32_t>(cache.Slots.size() - 1);
  }
  const int32_t s = cache.oldest;
  WriteBack(SlotAt(s));
  Empty(s);
  return s;
}

// Gives slot s (taken) page page_no of ix as the most recently used.
void Install(IndexFile& ix, int16_t page_no, int32_t s) {
  CacheSlot& slot = SlotAt(s);
  slot.Owner = &ix;
  slot.PageNo = page_no;
  slot.Dirty = false;
  Map(ix, page_no, s);
  LinkNewest(s);
}

// Gives page page_no of ix, just read into read_bytes, a slot as the most
// recently used; -1, the slot left free, when the page does not decode.
int32_t InstallRead(IndexFile& ix, int16_t page_no) {
  const int32_t s = TakeSlot();
  if (!UnpackPage(read_bytes, ix.KeyLength, SlotAt(s).Page).empty()) {
    TheCache().free_slots.push_back(s);
    return -1;
  }
  Install(ix, page_no, s);
  return s;
}

// Forgets the pages of ix without writing them.
void DropPages(IndexFile& ix) {
  for (size_t p = 0; p < ix.slot_of.size(); ++p) {
    const int32_t s = LookUp(ix, static_cast<int16_t>(p));
    if (s >= 0) Free(s);
  }
  ix.slot_of.clear();
}

void StartIndex(IndexFile& ix, int16_t key_length, bool duplicates) {
  ix.DuplicatesAllowed = duplicates;
  ix.KeyLength = key_length;
  ix.Root = ix.pages.RootPage;
  ix.PathDepth = 0;
}

// Writes the changed pages of ix in page order, runs of consecutive pages in
// one transfer each.
void WriteChangedPages(IndexFile& ix) {
  const size_t length = static_cast<size_t>(ix.pages.record_length);
  const int most = BlockRecords(ix.pages);
  std::vector<uint8_t>& run = RunBytes();
  int16_t first = 0;
  int count = 0;
  auto write_run = [&] {
    if (count > 0) WriteRecords(ix.pages, first, count, run);
    count = 0;
  };
  for (size_t p = 1; p < ix.slot_of.size(); ++p) {
    const auto page_no = static_cast<int16_t>(p);
    const int32_t s = LookUp(ix, page_no);
    if (s < 0 || !SlotAt(s).Dirty) {
      write_run();
      continue;
    }
    if (count == most) write_run();
    if (count == 0) first = page_no;
    if (run.size() < static_cast<size_t>(count + 1) * length)
      run.resize(static_cast<size_t>(most) * length);
    PackPage(SlotAt(s).Page, ix.KeyLength,
             std::span<uint8_t>(run.data() + static_cast<size_t>(count) * length, length));
    ++count;
    // Clean from here on: should the write fail, the program ends.
    SlotAt(s).Dirty = false;
  }
  write_run();
}

}  // namespace

IndexFile::~IndexFile() { DropPages(*this); }

PageCache& ThePageCache() { return TheCache(); }

void ResetPageCache() {
  PageCache& cache = TheCache();
  for (CacheSlot& slot : cache.Slots) {
    slot.Owner = nullptr;
    slot.Dirty = false;
  }
  for (UseLink& link : cache.links) link = UseLink{};
  cache.oldest = -1;
  cache.newest = -1;
  cache.free_slots.clear();
  for (size_t s = cache.Slots.size(); s > 0; --s)
    cache.free_slots.push_back(static_cast<int32_t>(s - 1));
}

void SetPageCacheSlots(int slots) {
  PageCache& cache = TheCache();
  cache.Slots.clear();
  cache.Slots.shrink_to_fit();
  cache.links.clear();
  cache.links.shrink_to_fit();
  cache.capacity = std::max(slots, kFewestCacheSlots);
  ResetPageCache();
}

void ResetFileEngine() {
  SetPageCacheSlots(kPageCacheSlots);
  ResetDataFileEngine();
}

void CreateIndexFile(IndexFile& ix, std::string_view name, int16_t key_length, bool duplicates,
                     CreateMode how) {
  DropPages(ix);
  if (!KeyLengthValid(key_length)) {
    ix.pages.name = std::string(name.substr(0, kMaxFileNameLength));
    FailIO(ix.pages, 0, io::kOther);
  }
  CreateDataFile(ix.pages, name, static_cast<int16_t>(IndexPageLength(key_length)), how);
  StartIndex(ix, key_length, duplicates);
  ix.Root = 0;
}

void OpenIndexFile(IndexFile& ix, std::string_view name, int16_t key_length, bool duplicates,
                   OpenMode mode) {
  DropPages(ix);
  if (!KeyLengthValid(key_length)) {
    ix.pages.name = std::string(name.substr(0, kMaxFileNameLength));
    FailIO(ix.pages, 0, io::kOther);
  }
  OpenDataFile(ix.pages, name, static_cast<int16_t>(IndexPageLength(key_length)), mode);
  StartIndex(ix, key_length, duplicates);
}

void FlushIndexFile(IndexFile& ix) {
  WriteChangedPages(ix);
  ix.pages.RootPage = ix.Root;
  FlushDataFile(ix.pages);
}

void SyncIndexFile(IndexFile& ix) { SyncDataFile(ix.pages); }

void CloseIndexFile(IndexFile& ix) {
  FlushIndexFile(ix);
  DropPages(ix);
  ix.PathDepth = 0;
  CloseDataFile(ix.pages);
}

void DropIndexFile(IndexFile& ix) {
  DropPages(ix);
  ix.PathDepth = 0;
  DropDataFile(ix.pages);
}

void LoadIndexPages(IndexFile& ix) {
  PageCache& cache = TheCache();
  const int16_t count = RecordCount(ix.pages);
  StartBulkTransfer(ix.pages);
  for (int16_t p = 1; p < count; ++p) {
    if (LookUp(ix, p) >= 0) continue;
    if (cache.free_slots.empty() && !CanGrow()) break;
    if (TryReadRecord(ix.pages, p, read_bytes) != io::kOk) break;
    InstallRead(ix, p);
  }
  EndBulkTransfer(ix.pages);
}

IndexPage& FetchPage(IndexFile& ix, int16_t page_no) {
  int32_t s = LookUp(ix, page_no);
  if (s >= 0) {
    Touch(s);
    return SlotAt(s).Page;
  }
  ReadRecord(ix.pages, page_no, read_bytes);
  s = InstallRead(ix, page_no);
  if (s < 0) FailIO(ix.pages, page_no, io::kOther);
  return SlotAt(s).Page;
}

IndexPage& AllocatePage(IndexFile& ix, int16_t& page_no) {
  AllocateRecord(ix.pages, page_no);
  const int32_t s = TakeSlot();
  Install(ix, page_no, s);
  return SlotAt(s).Page;
}

void MarkPageDirty(IndexPage& page) {
  const int32_t s = SlotOf(page);
  if (s >= 0) SlotAt(s).Dirty = true;
}

void ReleasePage(IndexPage& page) {
  const int32_t s = SlotOf(page);
  if (s < 0) return;
  CacheSlot& slot = SlotAt(s);
  if (slot.Owner == nullptr) return;
  FreeRecord(slot.Owner->pages, slot.PageNo);
  Free(s);
}

void PackPage(const IndexPage& page, int key_length, std::span<uint8_t> bytes) {
  const int width = IndexItemLength(key_length);
  bytes[0] = page.ItemCount;
  PutInt16LE(&bytes[1], page.LeftChild);
  // Slots past ItemCount and key bytes past a key's length mean nothing;
  // they are written as zeros, so that the same tree always gives the same
  // bytes whatever the cache slot held before.
  const int items = std::min<int>(page.ItemCount, kPageCapacity);
  for (int i = 1; i <= items; ++i) {
    uint8_t* out = &bytes[static_cast<size_t>(3 + (i - 1) * width)];
    const IndexItem& item = page.Item(i);
    PutInt16LE(out, item.DataRecord);
    PutInt16LE(out + 2, item.Child);
    const int length = std::min(item.Key.size(), key_length);
    out[4] = static_cast<uint8_t>(length);
    std::copy_n(item.Key.view().data(), length, out + 5);
    std::fill(out + 5 + length, out + width, uint8_t{0});
  }
  std::fill(bytes.begin() + 3 + items * width, bytes.begin() + IndexPageLength(key_length),
            uint8_t{0});
}

std::string UnpackPage(std::span<const uint8_t> bytes, int key_length, IndexPage& page) {
  const int width = IndexItemLength(key_length);
  page.ItemCount = bytes[0];
  page.LeftChild = GetInt16LE(&bytes[1]);
  if (page.ItemCount > kPageCapacity) return std::to_string(page.ItemCount) + " items (at most 16)";
  if (page.LeftChild < 0) return "LeftChild " + std::to_string(page.LeftChild) + " is negative";
  // Only the items in use are decoded: the rest are never read.
  for (int i = 1; i <= page.ItemCount; ++i) {
    IndexItem& item = page.Item(i);
    const uint8_t* in = &bytes[static_cast<size_t>(3 + (i - 1) * width)];
    item.DataRecord = GetInt16LE(in);
    item.Child = GetInt16LE(in + 2);
    const int key_len = in[4];
    if (key_len > key_length)
      return "item " + std::to_string(i) + ": key length " + std::to_string(key_len) +
             " above the index's " + std::to_string(key_length);
    if (item.DataRecord < 1)
      return "item " + std::to_string(i) + ": data record " + std::to_string(item.DataRecord) +
             " below 1";
    if (item.Child < 0)
      return "item " + std::to_string(i) + ": child " + std::to_string(item.Child) + " is negative";
    item.Key.Assign(
        std::string_view(reinterpret_cast<const char*>(in + 5), static_cast<size_t>(key_len)));
  }
  return {};
}

const CacheSlot* FindCachedPage(const IndexFile& ix, int16_t page_no) {
  const int32_t s = LookUp(ix, page_no);
  return s >= 0 ? &SlotAt(s) : nullptr;
}

std::vector<std::pair<const IndexFile*, int16_t>> CachedPagesByUse() {
  std::vector<std::pair<const IndexFile*, int16_t>> pages;
  const PageCache& cache = TheCache();
  for (int32_t s = cache.oldest; s >= 0; s = cache.links[static_cast<size_t>(s)].newer)
    pages.emplace_back(SlotAt(s).Owner, SlotAt(s).PageNo);
  return pages;
}

}  // namespace kv
