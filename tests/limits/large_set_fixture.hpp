// The largest file set: 32,766 plants, every record number in use, built once
// per test binary and copied for each test that changes it.
//
// The plants are generated in the order of both keys: record n holds the n-th
// scientific name and a common name at or after that of record n - 1. The
// rebuild and every Add before it insert keys in record order, so both trees
// grow by appending at their right edge, which leaves every page but those
// on the right edge at the fewest items a page may hold (eight): the
// deepest tree that this many keys can give, five levels.
//
// Names are drawn from real genera, epithets and common names with a short
// number after the epithet; criteria, uses and notes are pseudo-random with a
// fixed seed, so that searches find sizeable, known parts of the file. The
// tests compute what they expect from LargePlants() itself.
//
//   const LargeSet& big = TheLargeSet();      // built on first use
//   CopyLargeSet(dir / "BIG");                 // BIG.DAT, BIG.SIX, BIG.CIX
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plants/plant_record.hpp"

namespace kv::limits_test {

// Plants in the full set, and the records of its data file with the header.
inline constexpr int kLargeSetPlants = 32766;
inline constexpr int kLargeSetRecords = kLargeSetPlants + 1;

struct LargeSet {
  std::filesystem::path base;    // the set's files are base + the extensions
  std::vector<PlantRec> plants;  // plants[n - 1] is record n
  double build_seconds = 0;      // CPU time the build took
};

// The set, built in a directory of its own on first use; the directory goes
// when the test binary ends. The file system services are left as found.
const LargeSet& TheLargeSet();
const std::vector<PlantRec>& LargePlants();

// Copies the three files of the set to base + the extensions.
void CopyLargeSet(const std::filesystem::path& base);

// The number of levels of the tree in an index file, read from its pages.
int IndexDepth(const std::filesystem::path& index_file, bool duplicates);

// The display form of a plant's scientific name as the form shows it: KVW
// the genus and species, KVG the one name field.
std::string SciNameOf(const PlantRec& rec);

}  // namespace kv::limits_test
