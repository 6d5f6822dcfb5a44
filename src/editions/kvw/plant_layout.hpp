// KVW plant data: the stored plant record, its byte layout, the choice lists
// of the 24 criteria, the record form's labels and the positions of its name
// and notes fields.
//
// Every edition folder has a header of this name with the same names. The
// shared code reaches the fields that differ between the editions (the three
// name fields) only through the small accessors at the end, so that it reads
// like one program.
//
// Stored record, 286 bytes, no padding, integers little-endian:
//
//   offset width field
//        0     2 Status      16-bit signed; 0 in every stored plant record
//        2    16 Genus       length byte + up to 15 characters
//       18    21 Species     length byte + up to 20 characters
//       39    36 CommonName  length byte + up to 35 characters
//       75    23 Crit        codes of criteria 1..23, one byte each
//       98     5 Uses        codes of criterion 24, five slots
//      103    61 Notes[0]    length byte + up to 60 characters
//      164    61 Notes[1]
//      225    61 Notes[2]
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "edition.hpp"
#include "platform/pstr.hpp"

namespace kv {

// One plant. A new record is all zero: Status 0, every string empty, every
// code 0 ("No Choice"). Criterion k (1..23) is Crit[k - 1]; use slot j (1..5)
// is Uses[j - 1]; note line j (1..3) is Notes[j - 1].
struct PlantRec {
  int16_t Status = 0;
  PStr<15> Genus;
  PStr<20> Species;
  PStr<35> CommonName;
  std::array<uint8_t, 23> Crit{};
  std::array<uint8_t, 5> Uses{};
  std::array<PStr<60>, 3> Notes;

  bool operator==(const PlantRec&) const = default;
};

namespace edition {

// Byte layout of the stored record. Name field i (1..3) is at
// NameFieldOffset[i] with room for NameFieldSize[i] characters; element 0 is
// unused.
inline constexpr int StatusOffset = 0;
inline constexpr std::array<int, 4> NameFieldOffset = {0, 2, 18, 39};
inline constexpr std::array<int, 4> NameFieldSize = {0, 15, 20, 35};
inline constexpr int CritOffset = 75;
inline constexpr int CritCount = 23;
inline constexpr int UsesOffset = 98;
inline constexpr int UsesCount = 5;
inline constexpr int NotesOffset = 103;
inline constexpr int NoteSize = 60;
inline constexpr int NoteCount = 3;

static_assert(NameFieldOffset[1] == StatusOffset + 2);
static_assert(NameFieldOffset[2] == NameFieldOffset[1] + 1 + NameFieldSize[1]);
static_assert(NameFieldOffset[3] == NameFieldOffset[2] + 1 + NameFieldSize[2]);
static_assert(CritOffset == NameFieldOffset[3] + 1 + NameFieldSize[3]);
static_assert(UsesOffset == CritOffset + CritCount);
static_assert(NotesOffset == UsesOffset + UsesCount);
static_assert(NotesOffset + NoteCount * (1 + NoteSize) == RecordLength);
static_assert(RecordLength == 286);

// The scientific name is held in name fields 1 and 2 (genus, species); the
// common name in field 3.
inline constexpr int SciNameFieldCount = 2;
inline constexpr int CommonNameField = 3;

// Every stored record has all three names. Element 0 is unused.
inline constexpr std::array<bool, 4> kNameFieldRequired = {false, true, true, true};

// Choice lists of criteria 1..24: Count is the highest code, Texts[c] the
// text of code c for c = 1..Count (element 0 is "No Choice" in every list
// and is added by the catalog build). List 0 belongs to no criterion.
struct ChoiceListData {
  int Count;
  std::array<std::string_view, 16> Texts;
};

inline constexpr ChoiceListData kHeightsFeet = {
    15,
    {"", "Under 1 foot", "1-3 feet", "4-7 feet", "8-12 feet", "13-17 feet", "18-23 feet",
     "24-27 feet", "28-37 feet", "38-47 feet", "48-57 feet", "58-67 feet", "68-77 feet",
     "78-87 feet", "88-97 feet", "Over 97 feet"}};

inline constexpr ChoiceListData kProblems = {3, {"", "Resistant", "Occasional", "Susceptible"}};

// The zones are aligned with runs of blanks, as the user sees them in a list.
inline constexpr ChoiceListData kHardinessZones = {
    10,
    {"", "#1/ Below -50 F", "#2/-50 to -40 F", "#3/-40 to -30 F", "#4/-30 to -20 F",
     "#5/-20 to -10 F", "#6/-10 to   0 F", "#7/  0 to  10 F", "#8/ 10 to  20 F", "#9/ 20 to  30 F",
     "#10/30 to  40 F"}};

inline constexpr std::array<ChoiceListData, 25> kChoiceLists = {{
    {0, {}},
    {5, {"", "Tree", "Shrub", "Groundcover", "Vine", "Herbaceous Orn."}},
    {7,
     {"", "Deciduous", "Evergreen", "Semi-Evergreen", "Brdlf Evergreen", "Annual", "Perennial",
      "Bulb"}},
    kHeightsFeet,
    kHeightsFeet,
    {15,
     {"", "Rounded", "Oval", "Vase", "Pyramidal", "Columnar", "Irregular", "Arching", "Upright",
      "Spreading", "Horizontal", "Pendulous", "Prostrate", "Vining", "Mound", "Weeping"}},
    {3, {"", "Compact", "Medium", "Open"}},
    {5, {"", "Extra Fine", "Fine", "Medium", "Coarse", "Extra Coarse"}},
    {15,
     {"", "Bright Green", "Light Green", "Medium Green", "Dark Green", "Blue Green", "Yellow Green",
      "Silver Green", "Light Red", "Dark Red", "Maroon", "Bronze", "Silver", "Blue Gray", "Yellow",
      "Purple"}},
    {15,
     {"", "Dull Yellow", "Yellow", "Yellow Green", "Bright Yellow", "Dull Red", "Bright Red",
      "Dark Red", "Bronze", "Maroon", "Dull Orange", "Bright Orange", "Light Brown", "Dark Brown",
      "Green", "Multi-colored"}},
    {15,
     {"", "White", "Off White", "Light Pink", "Dark Pink", "Red", "Red Orange", "Orange",
      "Yellow Orange", "Yellow", "Yellow Green", "Green", "Blue Green", "Blue", "Violet",
      "Multi-colored"}},
    {14,
     {"", "Feb-Mar", "Mar-Apr", "Apr-May", "May-June", "June-July", "July-Aug", "Aug-Sept",
      "Sept-Oct", "Oct-Nov", "Spring", "Summer", "Fall", "Winter", "Continous"}},
    {15,
     {"", "White", "Cream", "Light Pink", "Dark Pink", "Red", "Red Orange", "Orange",
      "Yellow Orange", "Yellow", "Green", "Blue", "Purple", "Black", "Brown", "Multi-colored"}},
    {13,
     {"", "Dark Brown", "Medium Brown", "Light Brown", "Off White", "Dark Gray", "Medium Gray",
      "Light Gray", "Red", "Orange", "Yellow", "Green", "Purple", "Multi-colored"}},
    {8,
     {"", "Smooth", "Lenticeled", "Exfoliating", "Fissured", "Furrowed", "Scaly", "Plated",
      "Corky"}},
    kHardinessZones,
    {10,
     {"", "Clay ", "Clay to Loam", "Silt", "Silt to Loam", "Loam", "Sand", "Sand to Loam", "Gravel",
      "Sand to Clay", "Organic Soil"}},
    {7,
     {"", "Dry", "Moist", "Moist & Drained", "Wet", "Dry to Moist", "Dry to Wet", "Moist to Wet"}},
    {6,
     {"", "Very Acid", "Slightly Acid", "Neutral", "Slightly Basic", "Very Basic",
      "Acid to Basic"}},
    {8,
     {"", "Full Sun", "Half Sun/Shade", "Light Shade", "Open Shade", "Full Shade", "Full-Half Sun",
      "Half-Full Shade", "Sun to Shade"}},
    {3, {"", "Slow", "Medium", "Fast"}},
    {4, {"", "Low", "Moderate", "High", "Very High"}},
    kProblems,
    kProblems,
    {15,
     {"", "Erosion", "Windbreak", "Naturalization", "Minimum Care", "Hedge", "Screen", "Specimen",
      "Streetside", "Border", "Mass", "Group", "Shademaker", "Foundation", "Bankcover", "Barrier"}},
}};

// Labels of the record form's fields 1..34; the second to fifth use slots
// (28..31) have none. Element 0 is unused.
inline constexpr std::array<std::string_view, 35> kFormLabels = {
    "",
    "Genus",
    "Species",
    "Name",
    "Class",
    "Type",
    "Mature Height",
    "Mature Spread",
    "Growth Habit",
    "Density",
    "Texture",
    "Summer Leaf Color",
    "Fall Leaf Color",
    "Flower Color",
    "Flower Bloom Time",
    "Fruit Color",
    "Bark Color",
    "Bark Texture",
    "Hardiness Zone",
    "Soil Type",
    "Soil Moisture",
    "Soil pH",
    "Light Conditions",
    "Growth Rate",
    "Fertility Needs",
    "Insect Problems",
    "Disease Problems",
    "Landscape Use",
    "",
    "",
    "",
    "",
    "Note 1",
    "Note 2",
    "Note 3",
};

// Where a field and its label stand, counted from 1 at the top left of the
// record window's interior; label_x 0 means no label.
struct FieldPlace {
  int16_t label_x, label_y, field_x, field_y, width;
};

// The name fields 1..3 (element 0 unused). The criteria, use slots and notes
// follow the same rules in both editions; only the notes' column differs.
inline constexpr std::array<FieldPlace, 4> kNameFieldPlaces = {{
    {0, 0, 0, 0, 0},
    {1, 2, 8, 2, 15},
    {25, 2, 34, 2, 20},
    {1, 3, 7, 3, 35},
}};
inline constexpr int16_t kNotesFieldX = 13;

// How the record form stores what is typed into name field i (1..3): the
// genus capitalised, the species in lower case, the common name capitalised.
enum class NameCase : uint8_t { kAsTyped, kCapitalised, kLowerCase };
inline constexpr std::array<NameCase, 4> kNameFieldCase = {
    NameCase::kAsTyped, NameCase::kCapitalised, NameCase::kLowerCase, NameCase::kCapitalised};

}  // namespace edition

// Name field i (1..3) of a record: KVW Genus, Species, CommonName.
struct NameFieldView {
  std::string_view text;
  int capacity;
};
NameFieldView NameField(const PlantRec& rec, int i);
// Stores text in name field i (1..3), cut to the field's capacity. Any other
// i changes nothing.
void SetNameField(PlantRec& rec, int i, std::string_view text);

// The first name field, where a scientific name begins: Genus.
inline PStr<15>& FirstNameField(PlantRec& rec) { return rec.Genus; }
inline const PStr<15>& FirstNameField(const PlantRec& rec) { return rec.Genus; }

inline PStr<35>& CommonNameOf(PlantRec& rec) { return rec.CommonName; }
inline const PStr<35>& CommonNameOf(const PlantRec& rec) { return rec.CommonName; }

}  // namespace kv
