// The two index keys under which every plant is filed: the scientific-name
// key (no duplicates) and the common-name key (duplicates allowed).
//
// These are the only ways to build a key. Adding, changing and deleting a
// plant, the name searches, import, merge and the index rebuild all build
// their keys here; a key built any other way would not match the stored ones.
// Keys are compared byte by byte, so their shape decides the index order.
//
// Scientific-name key:
//   KVW  UpperCase(Genus), blanks up to 15 characters, UpperCase(Species);
//        at most 35 characters, no blanks after the species.
//   KVG  UpperCase(SciName) followed by blanks: exactly 50 characters.
//
// Common-name key (both editions, L = 35): the last word of the name, then
// L - n blanks (none when the name is longer than L), then the leading words
// with their trailing blank; cut to the key length and in capitals. The index
// thus orders plants by their last word (the noun), then by the length of the
// leading words, then by the leading words: Maple, Red Maple, Sugar Maple,
// Norway Maple. A name with no blank after its first character is the key
// by itself, followed by blanks.
#pragma once

#include <string_view>

#include "edition.hpp"
#include "plant_layout.hpp"
#include "platform/pstr.hpp"

namespace kv {

using IndexKey = PStr<edition::MaxKeyLength>;

// The scientific-name key of a record's scientific name (KVW Genus and
// Species, KVG SciName). A search builds its key from a record that holds
// only the name the user typed.
IndexKey MakeSciKey(const PlantRec& rec);

// The common-name key of a name; a name longer than the CommonName field is
// cut to it first.
IndexKey MakeComKey(std::string_view name);

}  // namespace kv
