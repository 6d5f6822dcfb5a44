#include "catalog_texts.hpp"

namespace kv::edition {

// Alerts hold at most 120 characters, short texts at most 40.
static_assert(kDuplicateUseAlert.size() <= 120);
static_assert(kFileFullAlert.size() <= 120);
static_assert(kInsufficientMemoryAlert.size() <= 120);
static_assert(kOldFileToMergeFromText.size() <= 40);
static_assert(kSearchStatusText.size() <= 40);
static_assert(kSearchCriteriaWindowBottom <= 25);

}  // namespace kv::edition
