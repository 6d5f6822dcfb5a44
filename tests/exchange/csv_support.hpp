// Support for the tests of the CSV form: the name columns as each edition
// labels them, written out, and a runner that imports a CSV text and keeps
// every problem told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "exchange/csv_import.hpp"
#include "exchange_test_support.hpp"
#include "platform/file_doubles.hpp"

namespace kv::exchange_test {

inline std::unique_ptr<TextReader> ReaderOf(const std::string& text) {
  return std::make_unique<TextReader>(std::make_unique<BytesFile>(text));
}

inline constexpr bool kKvw = edition::SciNameFieldCount == 2;

// The labels of the three name columns, and of all 30 columns in the
// export's order, as a user reads them in each edition.
inline const std::string kNameLabels =
    kKvw ? "Genus,Species,Name" : "Scientific Name,Common Name,Family";
inline const std::string kAllLabels =
    kKvw ? "Genus, Species, Name, Class, Type, Mature Height, Mature Spread, Growth Habit, "
           "Density, Texture, Summer Leaf Color, Fall Leaf Color, Flower Color, Flower Bloom "
           "Time, Fruit Color, Bark Color, Bark Texture, Hardiness Zone, Soil Type, Soil "
           "Moisture, Soil pH, Light Conditions, Growth Rate, Fertility Needs, Insect Problems, "
           "Disease Problems, Landscape Use, Note 1, Note 2, Note 3"
         : "Scientific Name, Common Name, Family, Class, Type, Mature Height, Mature Spread, "
           "Plant Form, Foliage Density, Foliage Texture, Foliage Color, Flower Form, Flower "
           "Color, Flower Bloom Time, Length of Bloom, Flower Size, Life Expectancy, Hardiness "
           "Zone, Soil Type, Soil Moisture, Soil pH, Light Conditions, Growth Rate, Fertility "
           "Needs, Insect Problems, Disease Problems, Uses, Note 1, Note 2, Note 3";
// The first name column's label: the one every plant needs first.
inline const std::string kFirstNameLabel = kKvw ? "Genus" : "Scientific Name";

// The three name cells of Plant(genus, species, common) as a row writes
// them (KVG leaves the family empty).
inline std::string NameCells(const std::string& genus, const std::string& species,
                             const std::string& common) {
  return kKvw ? genus + "," + species + "," + common : genus + " " + species + "," + common + ",";
}

class CsvTest : public ExchangeTest {
 protected:
  // Imports the CSV text into the new set NEW; problems_ keeps each problem
  // as the tool would show it.
  CsvImportResult Import(const std::string& text, const std::string& set = "NEW") {
    WriteText("IN.csv", text);
    problems_.clear();
    return ImportCsvSet(Name(set), Name("IN.csv"), report_,
                        [&](const CsvProblem& p) { problems_.push_back(DescribeCsvProblem(p)); });
  }
  bool SetFilesExist(const std::string& set) const {
    return Exists(DatFile(set)) || Exists(SciFile(set)) || Exists(ComFile(set));
  }

  std::vector<std::string> problems_;
};

}  // namespace kv::exchange_test
