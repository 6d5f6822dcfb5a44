/*
 * Ties the record struct to the byte layout tables at compile time, then maps name field numbers 1
 * to 3 onto this edition's genus, species and common name, so that shared code can work by number.
 */
#include "plant_layout.hpp"

#include <tuple>

namespace kv {

// A string capacity changed in only one of struct, size table and form width stops the build here.
static_assert(decltype(PlantRec::Genus)::kCapacity == edition::NameFieldSize[1]);
static_assert(decltype(PlantRec::Species)::kCapacity == edition::NameFieldSize[2]);
static_assert(decltype(PlantRec::CommonName)::kCapacity == edition::NameFieldSize[3]);
static_assert(std::tuple_size_v<decltype(PlantRec::Crit)> == edition::CritCount);
static_assert(std::tuple_size_v<decltype(PlantRec::Uses)> == edition::UsesCount);
static_assert(std::tuple_size_v<decltype(PlantRec::Notes)> == edition::NoteCount);
static_assert(decltype(PlantRec::Notes)::value_type::kCapacity == edition::NoteSize);
static_assert(edition::kNameFieldPlaces[1].width == edition::NameFieldSize[1]);
static_assert(edition::kNameFieldPlaces[2].width == edition::NameFieldSize[2]);
static_assert(edition::kNameFieldPlaces[3].width == edition::NameFieldSize[3]);

// The view points into rec, so it is valid only while rec lives and stays unchanged.
NameFieldView NameField(const PlantRec& rec, int i) {
  switch (i) {
    case 1:
      return {rec.Genus.view(), rec.Genus.kCapacity};
    case 2:
      return {rec.Species.view(), rec.Species.kCapacity};
    case 3:
      return {rec.CommonName.view(), rec.CommonName.kCapacity};
    default:
      // Capacity 0 marks a number that names no field.
      return {{}, 0};
  }
}

void SetNameField(PlantRec& rec, int i, std::string_view text) {
  switch (i) {
    case 1:
      rec.Genus = text;
      break;
    case 2:
      rec.Species = text;
      break;
    case 3:
      rec.CommonName = text;
      break;
    default:
      break;
  }
}

}  // namespace kv
