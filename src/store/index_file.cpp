#include "store/index_file.hpp"

#include <algorithm>

#include "store/byte_order.hpp"

namespace kv {

namespace {

// Pages pass through this buffer on their way to and from disk.
std::array<uint8_t, edition::RecordBufferSize> page_bytes{};

bool KeyLengthValid(int key_length) { return key_length >= 1 && key_length <= MaxKeyLength; }

int SlotNumberOf(const IndexPage& page) {
  PageCache& cache = ThePageCache();
  for (int s = 1; s <= kCacheSize; ++s)
    if (&cache.Slots[static_cast<size_t>(s - 1)].Page == &page) return s;
  return 0;
}

CacheSlot& Slot(int s) { return ThePageCache().Slots[static_cast<size_t>(s - 1)]; }

// Moves slot s to the end of UseOrder; the others keep their order.
void Touch(int s) {
  auto& order = ThePageCache().UseOrder;
  auto it = std::find(order.begin(), order.end(), s);
  std::rotate(it, it + 1, order.end());
}

void WriteBack(CacheSlot& slot) {
  if (!slot.Dirty || slot.Owner == nullptr) return;
  IndexFile& owner = *slot.Owner;
  PackPage(slot.Page, owner.KeyLength, page_bytes);
  WriteRecord(owner.pages, slot.PageNo, page_bytes);
  slot.Dirty = false;
}

// Forgets the pages of ix without writing them.
void DropPages(const IndexFile& ix) {
  for (CacheSlot& slot : ThePageCache().Slots) {
    if (slot.Owner == &ix) {
      slot.Owner = nullptr;
      slot.Dirty = false;
    }
  }
}

void StartIndex(IndexFile& ix, int16_t key_length, bool duplicates) {
  ix.DuplicatesAllowed = duplicates;
  ix.KeyLength = key_length;
  ix.Root = ix.pages.RootPage;
  ix.PathDepth = 0;
}

}  // namespace

IndexFile::~IndexFile() { DropPages(*this); }

// Constant-initialised and trivially destroyed, so that handles with static
// lifetime may forget their pages at any time, even at exit.
static constinit PageCache the_page_cache;

PageCache& ThePageCache() { return the_page_cache; }

void ResetPageCache() {
  PageCache& cache = ThePageCache();
  for (CacheSlot& slot : cache.Slots) {
    slot.Owner = nullptr;
    slot.Dirty = false;
    slot.PageNo = 0;
  }
  for (int s = 1; s <= kCacheSize; ++s) cache.UseOrder[static_cast<size_t>(s - 1)] = s;
}

void ResetFileEngine() {
  ResetPageCache();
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

void CloseIndexFile(IndexFile& ix) {
  for (CacheSlot& slot : ThePageCache().Slots) {
    if (slot.Owner != &ix) continue;
    WriteBack(slot);
    slot.Owner = nullptr;
  }
  ix.pages.RootPage = ix.Root;
  ix.PathDepth = 0;
  CloseDataFile(ix.pages);
}

void DropIndexFile(IndexFile& ix) {
  DropPages(ix);
  ix.PathDepth = 0;
  DropDataFile(ix.pages);
}

IndexPage& FetchPage(IndexFile& ix, int16_t page_no) {
  int found = 0;
  for (int s = 1; s <= kCacheSize && found == 0; ++s) {
    const CacheSlot& slot = Slot(s);
    if (slot.Owner == &ix && slot.PageNo == page_no) found = s;
  }
  if (found == 0) {
    found = ThePageCache().UseOrder[0];
    CacheSlot& slot = Slot(found);
    WriteBack(slot);
    slot.Owner = nullptr;
    slot.Dirty = false;
    ReadRecord(ix.pages, page_no, page_bytes);
    if (!UnpackPage(page_bytes, ix.KeyLength, slot.Page).empty())
      FailIO(ix.pages, page_no, io::kOther);
    slot.Owner = &ix;
    slot.PageNo = page_no;
  }
  Touch(found);
  return Slot(found).Page;
}

IndexPage& AllocatePage(IndexFile& ix, int16_t& page_no) {
  int s = ThePageCache().UseOrder[0];
  CacheSlot& slot = Slot(s);
  WriteBack(slot);
  slot.Owner = nullptr;
  slot.Dirty = false;
  AllocateRecord(ix.pages, page_no);
  slot.Owner = &ix;
  slot.PageNo = page_no;
  Touch(s);
  return slot.Page;
}

void MarkPageDirty(IndexPage& page) {
  int s = SlotNumberOf(page);
  if (s != 0) Slot(s).Dirty = true;
}

void ReleasePage(IndexPage& page) {
  int s = SlotNumberOf(page);
  if (s == 0) return;
  CacheSlot& slot = Slot(s);
  if (slot.Owner != nullptr) FreeRecord(slot.Owner->pages, slot.PageNo);
  slot.Owner = nullptr;
  slot.Dirty = false;
}

void PackPage(const IndexPage& page, int key_length, std::span<uint8_t> bytes) {
  const int width = IndexItemLength(key_length);
  bytes[0] = page.ItemCount;
  PutInt16LE(&bytes[1], page.LeftChild);
  // Slots past ItemCount and key bytes past a key's length mean nothing;
  // they are written as zeros, so that the same tree always gives the same
  // bytes whatever the cache slot held before.
  for (int i = 1; i <= kPageCapacity; ++i) {
    uint8_t* out = &bytes[static_cast<size_t>(3 + (i - 1) * width)];
    if (i > page.ItemCount) {
      std::fill(out, out + width, uint8_t{0});
      continue;
    }
    const IndexItem& item = page.Item(i);
    PutInt16LE(out, item.DataRecord);
    PutInt16LE(out + 2, item.Child);
    const int length = std::min(item.Key.size(), key_length);
    out[4] = static_cast<uint8_t>(length);
    for (int j = 0; j < key_length; ++j)
      out[5 + j] = j < length ? static_cast<uint8_t>(item.Key[j]) : uint8_t{0};
  }
}

std::string UnpackPage(std::span<const uint8_t> bytes, int key_length, IndexPage& page) {
  const int width = IndexItemLength(key_length);
  std::string problem;
  page.ItemCount = bytes[0];
  page.LeftChild = GetInt16LE(&bytes[1]);
  if (page.ItemCount > kPageCapacity)
    problem = std::to_string(page.ItemCount) + " items (at most 16)";
  else if (page.LeftChild < 0)
    problem = "LeftChild " + std::to_string(page.LeftChild) + " is negative";
  for (int i = 1; i <= kPageCapacity; ++i) {
    IndexItem& item = page.Item(i);
    const uint8_t* in = &bytes[static_cast<size_t>(3 + (i - 1) * width)];
    item.DataRecord = GetInt16LE(in);
    item.Child = GetInt16LE(in + 2);
    int key_len = in[4];
    for (int j = 0; j < key_length; ++j) item.Key[j] = static_cast<char>(in[5 + j]);
    item.Key.SetLength(std::min(key_len, key_length));
    if (!problem.empty() || i > page.ItemCount) continue;
    std::string at = "item " + std::to_string(i) + ": ";
    if (key_len > key_length)
      problem = at + "key length " + std::to_string(key_len) + " above the index's " +
                std::to_string(key_length);
    else if (item.DataRecord < 1)
      problem = at + "data record " + std::to_string(item.DataRecord) + " below 1";
    else if (item.Child < 0)
      problem = at + "child " + std::to_string(item.Child) + " is negative";
  }
  return problem;
}

const CacheSlot* FindCachedPage(const IndexFile& ix, int16_t page_no) {
  for (const CacheSlot& slot : ThePageCache().Slots)
    if (slot.Owner == &ix && slot.PageNo == page_no) return &slot;
  return nullptr;
}

}  // namespace kv
