#include "store/index_ops.hpp"

#include <algorithm>
#include <cstring>

namespace kv {

namespace {

[[noreturn]] void BadPage(const IndexFile& ix, int16_t page_no) {
  FailIO(ix.pages, page_no, io::kOther);
}

// Child i of a page, refusing an item number outside the page.
int16_t ChildOf(const IndexFile& ix, const IndexPage& page, int16_t page_no, int i) {
  if (i < 0 || i > page.ItemCount) BadPage(ix, page_no);
  return page.ChildAt(i);
}

struct Search {
  bool match;
  int m;  // the matching item
  int r;  // items 1 to r sort before the key; the search goes on in child r
};

// Halving search of one page for (key, rec_no).
Search SearchPage(const IndexFile& ix, const IndexPage& page, int16_t page_no, const IndexKey& key,
                  int16_t rec_no) {
  if (page.ItemCount == 0) BadPage(ix, page_no);
  // The halving visits items far apart: asking for all of them at once
  // lets their memory come in together rather than one visit at a time.
  const char* begin = reinterpret_cast<const char*>(&page.Item(1));
  const char* end = reinterpret_cast<const char*>(&page.Item(page.ItemCount) + 1);
  for (const char* at = begin; at < end; at += 64) __builtin_prefetch(at);
  int l = 1;
  int r = page.ItemCount;
  int m = 0;
  do {
    m = (l + r) / 2;
    const IndexItem& item = page.Item(m);
    int c = CompareKeys(key, item.Key, rec_no, item.DataRecord, ix.DuplicatesAllowed);
    if (c <= 0) r = m - 1;
    if (c >= 0) l = m + 1;
  } while (r >= l);
  return Search{l - r > 1, m, r};
}

// Appends a KeyPath entry; a sixth level means the child chain loops.
void PushPath(IndexFile& ix, int16_t page_no, int16_t index) {
  if (ix.PathDepth >= kPathLength) BadPage(ix, page_no);
  ++ix.PathDepth;
  ix.KeyPath[static_cast<size_t>(ix.PathDepth)] = KeyPathEntry{page_no, index};
}

KeyPathEntry& Current(IndexFile& ix) { return ix.KeyPath[static_cast<size_t>(ix.PathDepth)]; }

void CheckDepth(const IndexFile& ix, int depth, int16_t page_no) {
  if (depth > kPathLength) BadPage(ix, page_no);
}

// The common part of the finds: the position ends at the entry found, or at
// the greatest entry below the key, or is cleared.
void Locate(IndexFile& ix, int16_t& rec_no, IndexKey& key) {
  TruncateKey(key, ix.KeyLength);
  LastOpOK = false;
  ix.PathDepth = 0;
  int16_t p = ix.Root;
  bool match = false;
  while (!match && p != 0) {
    PushPath(ix, p, 0);
    IndexPage& page = FetchPage(ix, p);
    Search s = SearchPage(ix, page, p, key, 0);
    int r = s.r;
    if (s.match) {
      rec_no = page.Item(s.m).DataRecord;
      r = s.m;
      LastOpOK = true;
      match = true;
    }
    Current(ix).Index = static_cast<int16_t>(r);
    p = page.ChildAt(r);
  }
  if (!match && ix.PathDepth > 0) {
    while (Current(ix).Index == 0 && ix.PathDepth > 1) --ix.PathDepth;
    if (Current(ix).Index == 0) ix.PathDepth = 0;
  }
}

// Items first..last of from to to, from item at on; the ranges may overlap
// within one page.
void MoveItems(IndexPage& to, int at, const IndexPage& from, int first, int last) {
  if (last < first) return;
  const IndexItem* begin = &from.Item(first);
  const IndexItem* end = begin + (last - first + 1);
  IndexItem* out = &to.Item(at);
  if (out > begin && out < end)
    std::copy_backward(begin, end, out + (last - first + 1));
  else
    std::copy(begin, end, out);
}

// Insert-into(P): answers whether an item passes up; that item is left in up.
bool InsertInto(IndexFile& ix, int16_t p, int depth, int16_t rec_no, const IndexKey& key,
                IndexItem& up) {
  if (p == 0) {
    up = IndexItem{rec_no, 0, key};
    return true;
  }
  CheckDepth(ix, depth, p);
  Search s;
  int16_t child;
  {
    IndexPage& page = FetchPage(ix, p);
    s = SearchPage(ix, page, p, key, rec_no);
    if (s.match) {
      LastOpOK = false;
      return false;
    }
    child = page.ChildAt(s.r);
  }
  if (!InsertInto(ix, child, depth + 1, rec_no, key, up)) return false;
  const int r = s.r;
  IndexPage& page = FetchPage(ix, p);
  if (page.ItemCount < kPageCapacity) {
    MoveItems(page, r + 2, page, r + 1, page.ItemCount);
    page.Item(r + 1) = up;
    ++page.ItemCount;
    MarkPageDirty(page);
    return false;
  }
  // Split: of the 2 * kOrder + 1 items in order (the full page and up), the
  // first kOrder stay, the next passes up and the last kOrder go to the new
  // page.
  int16_t q_no = 0;
  IndexPage& q = AllocatePage(ix, q_no);
  IndexItem pass;
  if (r < kOrder) {
    pass = page.Item(kOrder);
    MoveItems(q, 1, page, kOrder + 1, kPageCapacity);
    MoveItems(page, r + 2, page, r + 1, kOrder - 1);
    page.Item(r + 1) = up;
  } else if (r == kOrder) {
    pass = up;
    MoveItems(q, 1, page, kOrder + 1, kPageCapacity);
  } else {
    const int r2 = r - kOrder;
    pass = page.Item(kOrder + 1);
    MoveItems(q, 1, page, kOrder + 2, r);
    q.Item(r2) = up;
    MoveItems(q, r2 + 1, page, r + 1, kPageCapacity);
  }
  page.ItemCount = kOrder;
  q.ItemCount = kOrder;
  q.LeftChild = pass.Child;
  pass.Child = q_no;
  MarkPageDirty(q);
  MarkPageDirty(page);
  up = pass;
  return true;
}

// Q is child r of P and has one item too few. Borrows from a sibling or merges
// with it; too_small tells whether P is now too small in turn.
void Rebalance(IndexFile& ix, int16_t p_no, int16_t q_no, int r, bool& too_small) {
  if (q_no == p_no) BadPage(ix, p_no);
  IndexPage& p = FetchPage(ix, p_no);
  IndexPage& q = FetchPage(ix, q_no);
  if (q.ItemCount != kOrder - 1) BadPage(ix, q_no);
  if (r < p.ItemCount) {
    // Q has a right sibling S.
    ++r;
    const int16_t s_no = p.Item(r).Child;
    if (s_no == p_no || s_no == q_no) BadPage(ix, p_no);
    IndexPage& s = FetchPage(ix, s_no);
    if (s.ItemCount < kOrder) BadPage(ix, s_no);
    // Q's kOrder - 1 items, the separator and S's items shared out evenly.
    const int k = (s.ItemCount - (kOrder - 1)) / 2;
    q.Item(kOrder) = p.Item(r);
    q.Item(kOrder).Child = s.LeftChild;
    if (k > 0) {
      MoveItems(q, kOrder + 1, s, 1, k - 1);
      IndexItem middle = s.Item(k);
      s.LeftChild = middle.Child;
      middle.Child = s_no;
      p.Item(r) = middle;
      MoveItems(s, 1, s, k + 1, s.ItemCount);
      s.ItemCount = static_cast<uint8_t>(s.ItemCount - k);
      q.ItemCount = static_cast<uint8_t>(kOrder - 1 + k);
      too_small = false;
      MarkPageDirty(s);
    } else {
      // S holds kOrder items: Q, the separator and S fill one page.
      MoveItems(q, kOrder + 1, s, 1, kOrder);
      MoveItems(p, r, p, r + 1, p.ItemCount);
      q.ItemCount = kPageCapacity;
      --p.ItemCount;
      ReleasePage(s);
      too_small = p.ItemCount < kOrder;
    }
    MarkPageDirty(q);
  } else {
    // Q is P's last child: its left sibling S.
    const int16_t s_no = ChildOf(ix, p, p_no, r - 1);
    if (s_no == p_no || s_no == q_no) BadPage(ix, p_no);
    IndexPage& s = FetchPage(ix, s_no);
    if (s.ItemCount < kOrder) BadPage(ix, s_no);
    int n = s.ItemCount + 1;
    const int k = (n - kOrder) / 2;
    if (k > 0) {
      MoveItems(q, 1 + k, q, 1, kOrder - 1);
      q.Item(k) = p.Item(r);
      q.Item(k).Child = q.LeftChild;
      n -= k;
      MoveItems(q, 1, s, n + 1, n + k - 1);
      q.LeftChild = s.Item(n).Child;
      p.Item(r) = s.Item(n);
      p.Item(r).Child = q_no;
      s.ItemCount = static_cast<uint8_t>(n - 1);
      q.ItemCount = static_cast<uint8_t>(kOrder - 1 + k);
      too_small = false;
      MarkPageDirty(q);
    } else {
      s.Item(kOrder + 1) = p.Item(r);
      s.Item(kOrder + 1).Child = q.LeftChild;
      MoveItems(s, kOrder + 2, q, 1, kOrder - 1);
      s.ItemCount = kPageCapacity;
      --p.ItemCount;
      ReleasePage(q);
      too_small = p.ItemCount < kOrder;
    }
    MarkPageDirty(s);
  }
  MarkPageDirty(p);
}

// Replaces item m of page P by its predecessor, the last item of the
// rightmost leaf under Q.
void TakeLast(IndexFile& ix, int16_t q_no, int depth, int16_t p_no, int m, bool& too_small) {
  CheckDepth(ix, depth, q_no);
  IndexPage& q = FetchPage(ix, q_no);
  if (q.ItemCount == 0) BadPage(ix, q_no);
  const int16_t x = q.Item(q.ItemCount).Child;
  if (x != 0) {
    const int c = q.ItemCount;
    TakeLast(ix, x, depth + 1, p_no, m, too_small);
    if (too_small) Rebalance(ix, q_no, x, c, too_small);
    return;
  }
  // Q was fetched last, so fetching P cannot take Q's slot.
  IndexPage& p = FetchPage(ix, p_no);
  if (m < 1 || m > p.ItemCount) BadPage(ix, p_no);
  IndexItem last = q.Item(q.ItemCount);
  last.Child = p.Item(m).Child;
  p.Item(m) = last;
  --q.ItemCount;
  too_small = q.ItemCount < kOrder;
  MarkPageDirty(p);
  MarkPageDirty(q);
}

void RemoveFrom(IndexFile& ix, int16_t p, int depth, int16_t& rec_no, const IndexKey& key,
                bool& too_small) {
  if (p == 0) {
    LastOpOK = false;
    too_small = false;
    return;
  }
  CheckDepth(ix, depth, p);
  IndexPage& page = FetchPage(ix, p);
  const Search s = SearchPage(ix, page, p, key, rec_no);
  const int16_t x = page.ChildAt(s.r);
  if (s.match) {
    rec_no = page.Item(s.m).DataRecord;
    if (x == 0) {
      MoveItems(page, s.m, page, s.m + 1, page.ItemCount);
      --page.ItemCount;
      too_small = page.ItemCount < kOrder;
      MarkPageDirty(page);
    } else {
      TakeLast(ix, x, depth + 1, p, s.m, too_small);
      if (too_small) Rebalance(ix, p, x, s.r, too_small);
    }
    return;
  }
  RemoveFrom(ix, x, depth + 1, rec_no, key, too_small);
  if (too_small) Rebalance(ix, p, x, s.r, too_small);
}

}  // namespace

int CompareKeys(const IndexKey& k1, const IndexKey& k2, int16_t r1, int16_t r2, bool duplicates) {
  // memcmp compares as unsigned bytes, the key order's own.
  const int n = std::min(k1.size(), k2.size());
  const int c = std::memcmp(k1.view().data(), k2.view().data(), static_cast<size_t>(n));
  if (c != 0) return c > 0 ? 1 : -1;
  if (k1.size() != k2.size()) return k1.size() > k2.size() ? 1 : -1;
  // Computed in full width: record numbers far apart must not wrap.
  return duplicates ? static_cast<int>(r1) - static_cast<int>(r2) : 0;
}

void TruncateKey(IndexKey& key, int key_length) {
  if (key.size() > key_length) key.SetLength(key_length);
}

void FindExactKey(IndexFile& ix, int16_t& rec_no, IndexKey& key) {
  Locate(ix, rec_no, key);
  if (!LastOpOK && ix.DuplicatesAllowed) {
    const IndexKey wanted = key;
    StepNextKey(ix, rec_no, key);
    LastOpOK = LastOpOK && key == wanted;
  }
}

void FindKeyAtLeast(IndexFile& ix, int16_t& rec_no, IndexKey& key) {
  Locate(ix, rec_no, key);
  if (!LastOpOK) StepNextKey(ix, rec_no, key);
}

void StepNextKey(IndexFile& ix, int16_t& rec_no, IndexKey& key) {
  int16_t p;
  if (ix.PathDepth == 0) {
    p = ix.Root;
  } else {
    const KeyPathEntry at = Current(ix);
    IndexPage& page = FetchPage(ix, at.Page);
    p = ChildOf(ix, page, at.Page, at.Index);
  }
  while (p != 0) {
    PushPath(ix, p, 0);
    IndexPage& page = FetchPage(ix, p);
    if (page.ItemCount == 0) BadPage(ix, p);
    p = page.LeftChild;
  }
  if (ix.PathDepth > 0) {
    IndexPage* page = &FetchPage(ix, Current(ix).Page);
    while (Current(ix).Index == page->ItemCount && ix.PathDepth > 1) {
      --ix.PathDepth;
      page = &FetchPage(ix, Current(ix).Page);
    }
    KeyPathEntry& at = Current(ix);
    if (at.Index >= 0 && at.Index < page->ItemCount) {
      ++at.Index;
      const IndexItem& item = page->Item(at.Index);
      rec_no = item.DataRecord;
      key = item.Key;
    } else {
      ix.PathDepth = 0;
    }
  }
  LastOpOK = ix.PathDepth != 0;
}

void StepPrevKey(IndexFile& ix, int16_t& rec_no, IndexKey& key) {
  int16_t p;
  if (ix.PathDepth == 0) {
    p = ix.Root;
  } else {
    KeyPathEntry& at = Current(ix);
    IndexPage& page = FetchPage(ix, at.Page);
    if (at.Index < 1 || at.Index > page.ItemCount) BadPage(ix, at.Page);
    --at.Index;
    p = page.ChildAt(at.Index);
  }
  while (p != 0) {
    IndexPage& page = FetchPage(ix, p);
    if (page.ItemCount == 0) BadPage(ix, p);
    PushPath(ix, p, page.ItemCount);
    p = page.Item(page.ItemCount).Child;
  }
  if (ix.PathDepth > 0) {
    IndexPage* page = &FetchPage(ix, Current(ix).Page);
    while (Current(ix).Index == 0 && ix.PathDepth > 1) {
      --ix.PathDepth;
      page = &FetchPage(ix, Current(ix).Page);
    }
    const KeyPathEntry& at = Current(ix);
    if (at.Index > 0 && at.Index <= page->ItemCount) {
      const IndexItem& item = page->Item(at.Index);
      rec_no = item.DataRecord;
      key = item.Key;
    } else {
      ix.PathDepth = 0;
    }
  }
  LastOpOK = ix.PathDepth != 0;
}

void ResetKeyPosition(IndexFile& ix) { ix.PathDepth = 0; }

void InsertKey(IndexFile& ix, int16_t& rec_no, IndexKey& key) {
  TruncateKey(key, ix.KeyLength);
  LastOpOK = true;
  IndexItem up;
  if (InsertInto(ix, ix.Root, 1, rec_no, key, up)) {
    int16_t n = 0;
    IndexPage& root = AllocatePage(ix, n);
    root.ItemCount = 1;
    root.LeftChild = ix.Root;
    root.Item(1) = up;
    MarkPageDirty(root);
    ix.Root = n;
  }
  ix.PathDepth = 0;
}

void RemoveKey(IndexFile& ix, int16_t& rec_no, IndexKey& key) {
  TruncateKey(key, ix.KeyLength);
  LastOpOK = true;
  bool too_small = false;
  RemoveFrom(ix, ix.Root, 1, rec_no, key, too_small);
  if (too_small) {
    IndexPage& root = FetchPage(ix, ix.Root);
    if (root.ItemCount == 0) {
      ix.Root = root.LeftChild;
      ReleasePage(root);
    }
  }
  ix.PathDepth = 0;
}

}  // namespace kv
