// The name searches: a plant found through the scientific-name or the
// common-name index from a name or its first letters, then the file browsed
// in index order from there, wrapping round at both ends.
//
// The first key equal to or above the typed name's key is shown, so a
// partial name lands on the first plant that begins with it, or on the next
// one after it; a name beyond the last key shows the last plant.
#pragma once

namespace kv {

enum class NameIndex { kScientific, kCommon };

// One search, from the name entry to Q. An index that holds no key while the
// data file has live records is reported as a damaged file set.
void BrowseByKey(NameIndex index);

// The Search menu's two name commands.
void SearchBySciName();
void SearchByComName();

}  // namespace kv
