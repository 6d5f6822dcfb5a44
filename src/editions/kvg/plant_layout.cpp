/*
 * Ties the record's member types to the edition's layout constants at compile time, then maps name
 * field numbers 1 to 3 onto members of different capacities, so that callers can read and write
 * them by number.
 */
#include "plant_layout.hpp"

#include <tuple>

namespace kv {

static_assert(decltype(PlantRec::SciName)::kCapacity == edition::NameFieldSize[1]);
static_assert(decltype(PlantRec::CommonName)::kCapacity == edition::NameFieldSize[2]);
static_assert(decltype(PlantRec::Family)::kCapacity == edition::NameFieldSize[3]);
static_assert(std::tuple_size_v<decltype(PlantRec::Crit)> == edition::CritCount);
static_assert(std::tuple_size_v<decltype(PlantRec::Uses)> == edition::UsesCount);
static_assert(std::tuple_size_v<decltype(PlantRec::Notes)> == edition::NoteCount);
static_assert(decltype(PlantRec::Notes)::value_type::kCapacity == edition::NoteSize);
// Form width and stored capacity must change together, here 50, 50 and 25.
static_assert(edition::kNameFieldPlaces[1].width == edition::NameFieldSize[1]);
static_assert(edition::kNameFieldPlaces[2].width == edition::NameFieldSize[2]);
static_assert(edition::kNameFieldPlaces[3].width == edition::NameFieldSize[3]);

// The returned text is a view, not a copy: use it before rec changes or goes away.
NameFieldView NameField(const PlantRec& rec, int i) {
  switch (i) {
    case 1:
      return {rec.SciName.view(), rec.SciName.kCapacity};
    case 2:
      return {rec.CommonName.view(), rec.CommonName.kCapacity};
    case 3:
      return {rec.Family.view(), rec.Family.kCapacity};
    default:
      // An unknown number, 0 included, reads as empty text with no room.
      return {{}, 0};
  }
}

void SetNameField(PlantRec& rec, int i, std::string_view text) {
  switch (i) {
    case 1:
      rec.SciName = text;
      break;
    case 2:
      rec.CommonName = text;
      break;
    case 3:
      rec.Family = text;
      break;
    default:
      break;
  }
}

}  // namespace kv
