/*
 * Walks an index tree from its root and collects descriptions of damage instead of stopping at the
 * first. Visit descends recursively, handing each subtree the two parent entries its keys must lie
 * between, and marks the pages it reaches. CheckFreePages then compares those marks with the free
 * chain, so it has to run after the walk. Pages below one that stopped the walk stay unmarked and
 * can be reported there as well.
 */
#include "store/tree_check.hpp"

#include <optional>

#include "store/index_ops.hpp"

namespace kv {

namespace {

// Problems beyond this number are dropped silently; the walk itself goes on.
constexpr size_t kMostProblems = 100;

class TreeChecker {
 public:
  TreeChecker(const IndexFile& ix, int16_t data_record_count)
      : ix_(ix),
        data_record_count_(data_record_count),
        count_(ix.pages.record_count),
        in_tree_(static_cast<size_t>(count_ > 0 ? count_ : 1), false) {}

  // Root 0 skips the walk, so every page must then be on the free chain. The list is moved out at
  // the end, so a checker serves for one run.
  std::vector<std::string> Run() {
    if (ix_.pages.file == nullptr) return {"the index is not open"};
    if (ix_.Root < 0 || ix_.Root >= count_) {
      Problem("root page " + std::to_string(ix_.Root) + " lies outside pages 1 to " +
              std::to_string(count_ - 1));
    } else if (ix_.Root != 0) {
      Visit(ix_.Root, 1, std::nullopt, std::nullopt);
    }
    CheckFreePages();
    return std::move(problems_);
  }

 private:
  void Problem(std::string text) {
    if (problems_.size() < kMostProblems) problems_.push_back(std::move(text));
  }

  std::string PageName(int16_t page_no) { return "page " + std::to_string(page_no); }

  // A cached page is taken as it stands; only one read from the file goes through UnpackPage and
  // its checks.
  bool Load(int16_t page_no, IndexPage& page) {
    if (const CacheSlot* slot = FindCachedPage(ix_, page_no)) {
      page = slot->Page;
      return true;
    }
    if (TryReadRecord(ix_.pages, page_no, bytes_) != io::kOk) {
      Problem(PageName(page_no) + " cannot be read");
      return false;
    }
    std::string problem = UnpackPage(bytes_, ix_.KeyLength, page);
    if (!problem.empty()) {
      Problem(PageName(page_no) + ": " + problem);
      return false;
    }
    return true;
  }

  int Compare(const IndexItem& a, const IndexItem& b) {
    return CompareKeys(a.Key, b.Key, a.DataRecord, b.DataRecord, ix_.DuplicatesAllowed);
  }

  std::string Describe(const IndexItem& item) {
    return "\"" + item.Key.str() + "\"/" + std::to_string(item.DataRecord);
  }

  // low and high are the parent entries on either side of this subtree, both exclusive; an empty
  // one means no bound on that side, as for the root.
  void Visit(int16_t page_no, int depth, std::optional<IndexItem> low,
             std::optional<IndexItem> high) {
    if (depth > kPathLength) {
      Problem(PageName(page_no) + " lies deeper than " + std::to_string(kPathLength) + " levels");
      return;
    }
    // Marking before loading ends any loop among the pages, and an unreadable page still counts as
    // used.
    if (in_tree_[static_cast<size_t>(page_no)]) {
      Problem(PageName(page_no) + " is reached more than once");
      return;
    }
    in_tree_[static_cast<size_t>(page_no)] = true;
    IndexPage page;
    if (!Load(page_no, page)) return;
    const std::string name = PageName(page_no);
    const int n = page.ItemCount;
    // Stops here so that the loops below never ask for an item past the page's capacity.
    if (n > kPageCapacity) {
      Problem(name + " holds " + std::to_string(n) + " items (at most 16)");
      return;
    }
    const int fewest = depth == 1 ? 1 : kOrder;
    if (n < fewest)
      Problem(name + " holds " + std::to_string(n) + " items (at least " + std::to_string(fewest) +
              ")");
    bool items_sound = true;
    for (int i = 1; i <= n; ++i) {
      const IndexItem& item = page.Item(i);
      std::string at = name + " item " + std::to_string(i);
      if (item.Key.size() > ix_.KeyLength) {
        Problem(at + ": key of " + std::to_string(item.Key.size()) + " characters");
        items_sound = false;
      }
      // A data_record_count_ of 0 leaves the upper limit unchecked; with 50, record 49 is the last
      // accepted.
      if (item.DataRecord < 1 || (data_record_count_ > 0 && item.DataRecord >= data_record_count_))
        Problem(at + ": data record " + std::to_string(item.DataRecord) + " out of range");
      // The first item is measured against low, later ones against their neighbour. Equality fails
      // too: with duplicates allowed, one key with records 4 and 7 compares as -3 and passes, 7
      // and 7 as 0 and is reported.
      const IndexItem* before = i > 1 ? &page.Item(i - 1) : (low ? &*low : nullptr);
      if (before != nullptr && Compare(*before, item) >= 0)
        Problem(at + " " + Describe(item) + " does not sort after " + Describe(*before));
    }
    if (n > 0 && high && Compare(page.Item(n), *high) >= 0)
      Problem(name + " item " + std::to_string(n) + " " + Describe(page.Item(n)) +
              " does not sort before " + Describe(*high));

    const bool leaf = page.LeftChild == 0;
    for (int i = 0; i <= n; ++i) {
      const int16_t child = page.ChildAt(i);
      if ((child == 0) != leaf) {
        Problem(name + " mixes leaf and inner children (child " + std::to_string(i) + " is " +
                std::to_string(child) + ")");
        return;
      }
      // Visit indexes in_tree_ by page number unchecked, so the range must be settled before
      // descending.
      if (child < 0 || child >= count_) {
        Problem(name + " child " + std::to_string(i) + " is page " + std::to_string(child) +
                ", outside pages 1 to " + std::to_string(count_ - 1));
        return;
      }
    }
    if (leaf) {
      // The first leaf reached sets the depth for all others; 0 means none yet, since depths start
      // at 1.
      if (leaf_depth_ == 0) leaf_depth_ = depth;
      if (depth != leaf_depth_)
        Problem(name + " is a leaf at depth " + std::to_string(depth) + ", other leaves at " +
                std::to_string(leaf_depth_));
      return;
    }
    // An overlong key would become a bound for the children, so the subtree is left out.
    if (!items_sound) return;
    for (int i = 0; i <= n; ++i) {
      // Child i lies between items i and i + 1. With two items, child 0 gets low and item 1, child
      // 1 items 1 and 2, child 2 item 2 and high.
      std::optional<IndexItem> child_low = i == 0 ? low : std::optional<IndexItem>(page.Item(i));
      std::optional<IndexItem> child_high =
          i == n ? high : std::optional<IndexItem>(page.Item(i + 1));
      Visit(page.ChildAt(i), depth + 1, child_low, child_high);
    }
  }

  void CheckFreePages() {
    std::vector<int16_t> chain;
    for (std::string& problem : CheckFreeChain(ix_.pages, &chain)) Problem(std::move(problem));
    std::vector<bool> free(in_tree_.size(), false);
    for (int16_t n : chain) free[static_cast<size_t>(n)] = true;
    // Starts at 1 because page 0 is never a tree page: 0 stands for no child.
    for (int16_t n = 1; n < count_; ++n) {
      const bool used = in_tree_[static_cast<size_t>(n)];
      const bool is_free = free[static_cast<size_t>(n)];
      if (used && is_free) Problem(PageName(n) + " is in the tree and on the free chain");
      if (!used && !is_free) Problem(PageName(n) + " is neither in the tree nor free");
    }
  }

  const IndexFile& ix_;
  const int16_t data_record_count_;
  // Must stay declared before in_tree_, whose size is computed from it during construction.
  const int16_t count_;
  std::vector<bool> in_tree_;
  int leaf_depth_ = 0;
  // Needed only within one Load call, so the recursion can share a single buffer.
  std::array<uint8_t, edition::RecordBufferSize> bytes_{};
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> CheckIndexTree(const IndexFile& ix, int16_t data_record_count) {
  return TreeChecker(ix, data_record_count).Run();
}

}  // namespace kv
