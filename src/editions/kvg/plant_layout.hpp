// KVG plant data: the stored plant record, its byte layout, the choice lists
// of the 24 criteria, the record form's labels and the positions of its name
// and notes fields.
//
// Every edition folder has a header of this name with the same names. The
// shared code reaches the fields that differ between the editions (the three
// name fields) only through the small accessors at the end, so that it reads
// like one program.
//
// Stored record, 341 bytes, no padding, integers little-endian:
//
//   offset width field
//        0     2 Status      16-bit signed; 0 in every stored plant record
//        2    51 SciName     length byte + up to 50 characters, as typed
//       53    51 CommonName  length byte + up to 50 characters, as typed
//      104    26 Family      length byte + up to 25 characters
//      130    23 Crit        codes of criteria 1..23, one byte each
//      153     5 Uses        codes of criterion 24, five slots
//      158    61 Notes[0]    length byte + up to 60 characters
//      219    61 Notes[1]
//      280    61 Notes[2]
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
  PStr<50> SciName;
  PStr<50> CommonName;
  PStr<25> Family;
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
inline constexpr std::array<int, 4> NameFieldOffset = {0, 2, 53, 104};
inline constexpr std::array<int, 4> NameFieldSize = {0, 50, 50, 25};
inline constexpr int CritOffset = 130;
inline constexpr int CritCount = 23;
inline constexpr int UsesOffset = 153;
inline constexpr int UsesCount = 5;
inline constexpr int NotesOffset = 158;
inline constexpr int NoteSize = 60;
inline constexpr int NoteCount = 3;

static_assert(NameFieldOffset[1] == StatusOffset + 2);
static_assert(NameFieldOffset[2] == NameFieldOffset[1] + 1 + NameFieldSize[1]);
static_assert(NameFieldOffset[3] == NameFieldOffset[2] + 1 + NameFieldSize[2]);
static_assert(CritOffset == NameFieldOffset[3] + 1 + NameFieldSize[3]);
static_assert(UsesOffset == CritOffset + CritCount);
static_assert(NotesOffset == UsesOffset + UsesCount);
static_assert(NotesOffset + NoteCount * (1 + NoteSize) == RecordLength);
static_assert(RecordLength == 341);

// The scientific name is held whole in name field 1; the common name in
// field 2 (field 3 is the family).
inline constexpr int SciNameFieldCount = 1;
inline constexpr int CommonNameField = 2;

// Every stored record has a scientific and a common name; the family may be
// empty. Element 0 is unused.
inline constexpr std::array<bool, 4> kNameFieldRequired = {false, true, true, false};

// Choice lists of criteria 1..24: Count is the highest code, Texts[c] the
// text of code c for c = 1..Count (element 0 is "No Choice" in every list
// and is added by the catalog build). List 0 belongs to no criterion.
struct ChoiceListData {
  int Count;
  std::array<std::string_view, 16> Texts;
};

inline constexpr ChoiceListData kHeights = {
    15,
    {"", "Under 1 inch", "1-3 inches", "4-7 inches", "8-12 inches", "1 foot", "1.5 feet", "2 feet",
     "2.5 feet", "3 feet", "3.5 feet", "4 feet", "4.5 feet", "5 feet", "6 feet", "Over 6 feet"}};

inline constexpr ChoiceListData kProblems = {
    5, {"", "No Major", "Few", "Occasional", "Susceptible", "Resistant"}};

// The zones are aligned with runs of blanks, as the user sees them in a list.
inline constexpr ChoiceListData kHardinessZones = {
    10,
    {"", "#1/ Below -50 F", "#2/-50 to -40 F", "#3/-40 to -30 F", "#4/-30 to -20 F",
     "#5/-20 to -10 F", "#6/-10 to   0 F", "#7/  0 to  10 F", "#8/ 10 to  20 F", "#9/ 20 to  30 F",
     "#10/30 to  40 F"}};

inline constexpr std::array<ChoiceListData, 25> kChoiceLists = {{
    {0, {}},
    {2, {"", "Herbaceous Orn.", "Woody Orn."}},
    {11,
     {"", "Annual", "Perennial", "Bulb", "Grass", "Monocot", "Fern", "Moss", "Water Plant",
      "Groundcover", "House Plant", "Shrub"}},
    kHeights,
    kHeights,
    {13,
     {"", "Arching", "Clump", "Creeping", "Erect", "Mass", "Mat", "Mound", "Prostrate", "Rounded",
      "Spreading", "Tufted", "Uright", "Vining"}},
    {3, {"", "Compact", "Medium", "Open"}},
    {5, {"", "Extra Fine", "Fine", "Medium", "Coarse", "Extra Coarse"}},
    {15,
     {"", "Light Green", "Medium Green", "Dark Green", "Blue Green", "Yellow Green", "Silver Green",
      "Light Red", "Dark Red", "Maroon", "Bronze", "Silver", "Blue Gray", "Yellow", "Purple",
      "Bright Green"}},
    {13,
     {"", "Cluster", "Corymb", "Cyme", "Disk", "Globose", "Head", "Panicle", "Raceme", "Scape",
      "Solitary", "Spike", "Spurred", "Umbel"}},
    {15,
     {"", "White", "Pink", "Red", "Red-Orange", "Orange", "Yellow-Orange", "Yellow", "Yellow-Green",
      "Green", "Blue-Green", "Blue", "Blue-Violet", "Violet", "Red-Violet", "Multi-colored"}},
    {15,
     {"", "Feb-Mar", "Mar-Apr", "Apr-May", "May-June", "June-July", "July-Aug", "Aug-Sept",
      "Sept-Oct", "Oct-Nov", "Dec-Jan", "Spring", "Summer", "Fall", "Winter", "Continous"}},
    {10,
     {"", "Under 1 Week", "1-2 Weeks", "2-4 Weeks", "4-6 Weeks", "6-8 Weeks", "8-10 Weeks",
      "10-12 Weeks", "13-15 Weeks", "One Season", "Continuous"}},
    {11,
     {"", "Under 1/4 inch", "1/4 to 1/2 inch", "1/2 to 1 inch", "1 to 1.5 inches",
      "1.5 to 2 inches", "2 to 2.5 inches", "2.5 to 3 inches", "3 to 4 inches", "4 to 5 inches",
      "5 to 6 inches", "Over 6 inches"}},
    {6,
     {"", "One Season", "Up To 2 Years", "2 to 4 Years", "5 to 7 Years", "8 to 10 Years",
      "Over 10 Years"}},
    kHardinessZones,
    {10,
     {"", "Clay ", "Clay to Loam", "Silt", "Silt to Loam", "Loam", "Sand", "Sand to Loam", "Gravel",
      "Organic Soil", "Any Soil"}},
    {8,
     {"", "Dry", "Moist", "Moist & Drained", "Wet", "Dry to Moist", "Dry to Wet", "Moist to Wet",
      "Variable"}},
    {7,
     {"", "Very Acid (<=6)", "Mild Acid (6.5)", "Neutral   (7.0)", "Mild Basic(7.5)",
      "Very Basic(=>8)", "Mid-range (6-8)", "Wide range(5-9)"}},
    {9,
     {"", "Full Sun", "Half Sun-Shade", "Light Shade", "Open Shade", "Full Shade", "Full-Half Sun",
      "Half-Full Shade", "Sun to Shade", "Sun or Lt Shade"}},
    {3, {"", "Slow", "Medium", "Fast"}},
    {4, {"", "Low", "Moderate", "High", "Very High"}},
    kProblems,
    kProblems,
    {15,
     {"", "Borders", "Mass Planting", "Designs", "Focal Point", "Accent", "Edging", "Containers",
      "Cut Flowers", "Dried Flowers", "Specimen", "Wild Flowers", "Minimum Care", "Naturalization",
      "Herb Garden", "Water Garden"}},
}};

// Labels of the record form's fields 1..34; the second to fifth use slots
// (28..31) have none. Element 0 is unused.
inline constexpr std::array<std::string_view, 35> kFormLabels = {
    "",
    "Scientific Name",
    "Common Name",
    "Family",
    "Class",
    "Type",
    "Mature Height",
    "Mature Spread",
    "Plant Form",
    "Foliage Density",
    "Foliage Texture",
    "Foliage Color",
    "Flower Form",
    "Flower Color",
    "Flower Bloom Time",
    "Length of Bloom",
    "Flower Size",
    "Life Expectancy",
    "Hardiness Zone",
    "Soil Type",
    "Soil Moisture",
    "Soil pH",
    "Light Conditions",
    "Growth Rate",
    "Fertility Needs",
    "Insect Problems",
    "Disease Problems",
    "Uses",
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
    {1, 1, 18, 1, 50},
    {5, 2, 18, 2, 50},
    {10, 3, 18, 3, 25},
}};
inline constexpr int16_t kNotesFieldX = 9;

// How the record form stores what is typed into name field i (1..3): the
// scientific and common names as typed, the family capitalised.
enum class NameCase : uint8_t { kAsTyped, kCapitalised, kLowerCase };
inline constexpr std::array<NameCase, 4> kNameFieldCase = {
    NameCase::kAsTyped, NameCase::kAsTyped, NameCase::kAsTyped, NameCase::kCapitalised};

}  // namespace edition

// Name field i (1..3) of a record: KVG SciName, CommonName, Family.
struct NameFieldView {
  std::string_view text;
  int capacity;
};
NameFieldView NameField(const PlantRec& rec, int i);
// Stores text in name field i (1..3), cut to the field's capacity. Any other
// i changes nothing.
void SetNameField(PlantRec& rec, int i, std::string_view text);

// The first name field, where a scientific name begins: SciName.
inline PStr<50>& FirstNameField(PlantRec& rec) { return rec.SciName; }
inline const PStr<50>& FirstNameField(const PlantRec& rec) { return rec.SciName; }

inline PStr<50>& CommonNameOf(PlantRec& rec) { return rec.CommonName; }
inline const PStr<50>& CommonNameOf(const PlantRec& rec) { return rec.CommonName; }

}  // namespace kv
