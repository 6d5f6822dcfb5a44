/*
 * Generates the plants in key order, writes them to a data file in a temporary directory and has
 * the rebuild make both indexes from it. One static object holds the result: the first call that
 * needs the set builds it, later calls share it, and its directory goes with it at exit. Generate
 * needs the choice catalogue filled, and the store and rebuild calls need the file system that
 * Build puts into the shared Services(). Tests change copies of the files and take the plants in
 * memory as the expected contents.
 */
#include "large_set_fixture.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>

#include "edition.hpp"
#include "exchange/exchange_report.hpp"
#include "exchange/rebuild.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_keys.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "store/data_file.hpp"
#include "store/index_file.hpp"

namespace kv::limits_test {
namespace {

// Chooses the record layout: genus and species in fields 1 and 2, or the whole name in field 1 and
// a family in field 3. The functions that test it are not templates, so both branches must compile
// in either edition.
constexpr bool kTwoNameFields = edition::SciNameFieldCount == 2;

// Sorted only for reading; the generator sorts by the real keys.
constexpr std::string_view kGenera[] = {
    "Abelia",         "Abies",     "Acer",          "Aesculus",     "Ailanthus",   "Alnus",
    "Amelanchier",    "Aralia",    "Berberis",      "Betula",       "Buxus",       "Callicarpa",
    "Calocedrus",     "Carpinus",  "Carya",         "Castanea",     "Catalpa",     "Cedrus",
    "Celtis",         "Cercis",    "Chamaecyparis", "Cladrastis",   "Clethra",     "Cornus",
    "Corylus",        "Cotinus",   "Cotoneaster",   "Crataegus",    "Cryptomeria", "Deutzia",
    "Diospyros",      "Elaeagnus", "Euonymus",      "Fagus",        "Forsythia",   "Fraxinus",
    "Ginkgo",         "Gleditsia", "Halesia",       "Hamamelis",    "Hydrangea",   "Ilex",
    "Juniperus",      "Kalmia",    "Koelreuteria",  "Larix",        "Ligustrum",   "Liquidambar",
    "Liriodendron",   "Magnolia",  "Malus",         "Metasequoia",  "Nyssa",       "Ostrya",
    "Parthenocissus", "Picea",     "Pinus",         "Platanus",     "Populus",     "Prunus",
    "Pseudotsuga",    "Pyrus",     "Quercus",       "Rhododendron", "Rhus",        "Salix",
    "Sassafras",      "Sophora",   "Sorbus",        "Spiraea",      "Syringa",     "Taxodium",
    "Taxus",          "Thuja",     "Tilia",         "Tsuga",        "Ulmus",       "Viburnum",
    "Weigela",        "Zelkova",
};

// "pseudoacaciifolia" with its number fills the 20 places of a species.
constexpr std::string_view kEpithets[] = {
    "alba",      "americana", "angustifolia",      "canadensis", "chinensis",    "coccinea",
    "communis",  "decidua",   "elegans",           "florida",    "glabra",       "grandiflora",
    "japonica",  "latifolia", "macrophylla",       "nigra",      "occidentalis", "orientalis",
    "palustris", "pendula",   "pseudoacaciifolia", "rubra",      "sempervirens", "serrulata",
    "sylvatica", "tomentosa", "virginiana",        "vulgaris",
};

constexpr std::string_view kNouns[] = {
    "Alder",    "Apple",   "Arborvitae", "Ash",      "Aspen",   "Azalea",   "Barberry",
    "Basswood", "Beech",   "Birch",      "Boxwood",  "Buckeye", "Cedar",    "Cherry",
    "Chestnut", "Cypress", "Dogwood",    "Elm",      "Fir",     "Hawthorn", "Hazel",
    "Hemlock",  "Hickory", "Holly",      "Hornbeam", "Juniper", "Larch",    "Lilac",
    "Linden",   "Locust",  "Magnolia",   "Maple",    "Oak",     "Pine",     "Plum",
    "Redbud",   "Spruce",  "Sumac",      "Viburnum", "Willow",  "Yew",
};

// The last one makes a common name of 35 characters or more with most nouns.
constexpr std::string_view kAdjectives[] = {
    "",         "American", "Black",    "Chinese",  "Dwarf", "Eastern",
    "Golden",   "Japanese", "Mountain", "Northern", "Red",   "Silver",
    "Southern", "Sugar",    "Weeping",  "Western",  "White", "Variegated Dwarf Weeping",
};

// Each word must begin with a lower-case letter, because Generate capitalizes by arithmetic on the
// first character.
constexpr std::string_view kNoteWords[] = {
    "shade",  "sun",    "wet",   "dry",    "bark",     "berries", "birds",    "hedge",
    "screen", "winter", "bloom", "native", "fragrant", "acid",    "alkaline", "clay",
    "sand",   "wind",   "salt",  "street", "park",     "yellow",  "scarlet",  "purple",
};

std::string Cut(std::string text, int field) {
  const size_t room = static_cast<size_t>(edition::NameFieldSize[field]);
  if (text.size() > room) text.resize(room);
  return text;
}

// One candidate name, its parts still uncut. The key stays empty until Generate's second pass
// fills it for sorting.
struct SciName {
  std::string genus, species;
  IndexKey key;
};

// The family comes from rounding genus_no down to a multiple of 3: genera 3, 4 and 5 all give 3,
// hence "Aesculusaceae". genus_no must be a valid index into kGenera, and only the one-field
// layout uses it.
PlantRec WithNames(const SciName& sci, const std::string& common, int genus_no) {
  PlantRec rec{};
  if constexpr (kTwoNameFields) {
    SetFieldText(rec, 1, Cut(sci.genus, 1));
    SetFieldText(rec, 2, Cut(sci.species, 2));
  } else {
    SetFieldText(rec, 1, Cut(sci.genus + " " + sci.species, 1));
    // Families: one for each few genera.
    SetFieldText(rec, 3, Cut(std::string(kGenera[genus_no / 3 * 3]) + "aceae", 3));
  }
  SetFieldText(rec, edition::CommonNameField, Cut(common, edition::CommonNameField));
  return rec;
}

std::vector<PlantRec> Generate() {
  // Every genus, epithet and number, in scientific-key order; the set takes
  // an even spread of them, so that every genus and epithet is present.
  std::vector<SciName> names;
  // 80 genera, 28 epithets and 16 numbers make 35,840 names. There must be at least
  // kLargeSetPlants of them, or the spread below would take a name twice.
  for (size_t g = 0; g < std::size(kGenera); ++g) {
    for (std::string_view epithet : kEpithets) {
      for (int n = 1; n <= 16; ++n) {
        SciName s;
        s.genus = kGenera[g];
        // The zero keeps the number two digits wide, so that "alba 02" sorts before "alba 10".
        s.species = std::string(epithet) + (n < 10 ? " 0" : " ") + std::to_string(n);
        names.push_back(s);
      }
    }
  }
  // The empty common name and genus 0 are placeholders. The finished records differ there, so the
  // order holds only while the scientific key depends on the name alone.
  for (SciName& s : names) s.key = MakeSciKey(WithNames(s, "", 0));
  std::sort(names.begin(), names.end(),
            [](const SciName& a, const SciName& b) { return a.key.view() < b.key.view(); });

  std::vector<std::pair<IndexKey, std::string>> commons;
  for (std::string_view noun : kNouns) {
    for (std::string_view adjective : kAdjectives) {
      std::string name =
          adjective.empty() ? std::string(noun) : std::string(adjective) + " " + std::string(noun);
      // Cut before the key is made, so that the sort sees the name as the record will hold it.
      name = Cut(name, edition::CommonNameField);
      commons.emplace_back(MakeComKey(name), name);
    }
  }
  std::sort(commons.begin(), commons.end(),
            [](const auto& a, const auto& b) { return a.first.view() < b.first.view(); });

  // The fixed seed repeats the same plants on every run. All draws share this one generator, so
  // adding or moving a draw changes everything generated after it.
  std::mt19937 rng(20261222);
  std::vector<PlantRec> plants;
  plants.reserve(kLargeSetPlants);
  for (int i = 0; i < kLargeSetPlants; ++i) {
    // Scales i to the list. The step is about 1.09, so no name repeats and some are passed over:
    // plant 10 takes name 10, plant 11 takes name 12.
    const SciName& sci = names[static_cast<size_t>(int64_t{i} * static_cast<int64_t>(names.size()) /
                                                   kLargeSetPlants)];
    // The same scaling over only 738 common names (41 nouns by 18 adjectives), so each serves 44
    // or 45 plants in a row. The common-name index therefore has to accept duplicates.
    const std::string& common =
        commons[static_cast<size_t>(int64_t{i} * static_cast<int64_t>(commons.size()) /
                                    kLargeSetPlants)]
            .second;
    const int genus_no = static_cast<int>(
        std::find(std::begin(kGenera), std::end(kGenera), sci.genus) - std::begin(kGenera));
    PlantRec rec = WithNames(sci, common, genus_no);
    for (int k = 1; k <= edition::CritCount; ++k) {
      std::uniform_int_distribution<int> code(0, ChoiceCatalog[k].Count);
      rec.Crit[static_cast<size_t>(k - 1)] = static_cast<uint8_t>(code(rng));
    }
    // Between none and all five use places filled, without repeats.
    std::uniform_int_distribution<int> uses(0, edition::UsesCount);
    const int filled = uses(rng);
    std::uniform_int_distribution<int> use(1, ChoiceCatalog[kUsesCriterion].Count);
    for (int j = 0; j < filled; ++j) {
      uint8_t u = 0;
      // Draws again until the code is new to this plant. Unfilled places hold 0, which is never
      // drawn, so they cannot match. The loop ends only if the catalogue offers at least as many
      // uses as there are places.
      do {
        u = static_cast<uint8_t>(use(rng));
      } while (std::find(rec.Uses.begin(), rec.Uses.end(), u) != rec.Uses.end());
      rec.Uses[static_cast<size_t>(j)] = u;
    }
    // Zero to six words a line, some lines left empty; the mixed case is
    // for the notes search, which ignores it.
    std::uniform_int_distribution<int> words(0, 6);
    std::uniform_int_distribution<int> word(0, static_cast<int>(std::size(kNoteWords)) - 1);
    for (PStr<60>& line : rec.Notes) {
      std::string text;
      for (int w = words(rng); w > 0; --w) {
        std::string next(kNoteWords[static_cast<size_t>(word(rng))]);
        if (rng() % 4 == 0) next[0] = static_cast<char>(next[0] - 'a' + 'A');
        if (!text.empty()) text += ' ';
        text += next;
      }
      // Six words of eight letters with five spaces come to 53 characters, so the cut matters only
      // if longer words or more of them are used.
      line = text.substr(0, 60);
    }
    plants.push_back(rec);
  }
  return plants;
}

// Drops the progress calls and turns any alert into an exception, so that a rebuild with something
// to report cannot pass for a good one.
class Silent final : public ExchangeReport {
 public:
  void BeginProgress(std::string_view) override {}
  void Progress(int32_t, int32_t) override {}
  void EndProgress() override {}
  void Alert(const AlertEntry& entry) override {
    throw std::runtime_error("the large set's rebuild said: " + std::string(entry.Text.view()));
  }
};

// Owns the temporary directory. The destructor also runs when Build throws, finds dir empty if
// none was made, and ignores removal errors because it must not throw.
struct Built {
  LargeSet set;
  std::filesystem::path dir;
  ~Built() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

std::unique_ptr<Built> Build() {
  auto built = std::make_unique<Built>();
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-limits-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on pattern is the real directory name.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  built->dir = pattern;
  built->set.base = built->dir / "BIG";

  const std::clock_t start = std::clock();
  // Must come before Generate: with a count of 0, the range of uses would run from 1 to 0, which
  // the distribution does not allow.
  if (ChoiceCatalog[1].Count == 0) BuildChoiceCatalog();
  built->set.plants = Generate();

  // The data file record by record, then the indexes by the rebuild: the
  // keys go in in record order, as the same plants added one by one would.
  const PlatformServices saved = Services();
  // Services() only borrows this pointer, so the saved services go back before files is destroyed
  // at the end of the function.
  std::unique_ptr<FileSystem> files = MakePosixFileSystem();
  Services().files = files.get();
  ResetFileEngine();
  const std::string base = built->set.base.string();
  DataFile data;
  CreateDataFile(data, DataFileName(base), edition::RecordLength);
  if (!LastOpOK) throw std::runtime_error("cannot create " + DataFileName(base));
  for (const PlantRec& rec : built->set.plants) {
    int16_t n = 0;
    StoreNewRecord(data, n, EncodeRecord(rec));
  }
  // The rebuild is given only the base name and reads the plants from disk, so the data file is
  // closed first.
  CloseDataFile(data);
  Silent silent;
  const RebuildResult rebuilt = RebuildIndexes(base, silent);
  ResetFileEngine();
  Services() = saved;
  // Tested after the services are put back, so this throw leaves them as found. The key count also
  // catches a rebuild that ends without a failure code but skipped plants.
  if (rebuilt.failure != 0 || rebuilt.keys_added != kLargeSetPlants)
    throw std::runtime_error("the large set's rebuild failed");
  built->set.build_seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  return built;
}

}  // namespace

const LargeSet& TheLargeSet() {
  // Initialized once, even with several threads calling. If Build throws, the next call tries
  // again.
  static const std::unique_ptr<Built> built = Build();
  return built->set;
}

const std::vector<PlantRec>& LargePlants() { return TheLargeSet().plants; }

void CopyLargeSet(const std::filesystem::path& base) {
  const std::filesystem::path from = TheLargeSet().base;
  for (std::string_view ext : {edition::DataExt, edition::SciExt, edition::ComExt}) {
    std::filesystem::copy_file(from.string() + std::string(ext), base.string() + std::string(ext),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// Returns 0 for an empty tree or a file that does not open. Supplies a file system of its own only
// when none is installed, so it works inside and outside a session.
int IndexDepth(const std::filesystem::path& index_file, bool duplicates) {
  const PlatformServices saved = Services();
  std::unique_ptr<FileSystem> files;
  if (Services().files == nullptr) {
    files = MakePosixFileSystem();
    Services().files = files.get();
  }
  int depth = 0;
  {
    IndexFile ix;
    OpenIndexFile(ix, index_file.string(), MaxKeyLength, duplicates);
    if (LastOpOK) {
      // Follows the left edge down from the root; in a B-tree all leaves lie at one level, so this
      // path gives the depth. The bound ends the walk if damaged links form a loop.
      for (int16_t page = ix.Root; page != 0 && depth <= kPathLength + 1;
           page = FetchPage(ix, page).LeftChild) {
        ++depth;
      }
      CloseIndexFile(ix);
    }
  }
  Services() = saved;
  return depth;
}

std::string SciNameOf(const PlantRec& rec) {
  if constexpr (kTwoNameFields) {
    return std::string(FieldText(rec, 1)) + " " + std::string(FieldText(rec, 2));
  } else {
    return std::string(FieldText(rec, 1));
  }
}

}  // namespace kv::limits_test
