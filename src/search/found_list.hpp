// The found list: the plants a criteria or notes search has found, in the
// order they were found (record-number order, since both searches read the
// data file from record 1 upwards), shown on the record form one at a time
// or printed after the search template.
//
// A node names one record of the open data file. The criteria search copies
// the record's 23 criterion codes and five use codes into it, so that every
// narrowing runs in memory; the notes search keeps the record number alone
// and leaves the codes at zero. A list belongs to the search that built it.
//
// Before either search loads anything it checks that the memory the system
// reports as available holds MemoryPerRecord bytes for every live record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plants/plant_record.hpp"

namespace kv {

struct FoundNode {
  int16_t RecNo = 0;
  std::array<uint8_t, edition::CritCount> Crit{};
  std::array<uint8_t, edition::UsesCount> Uses{};

  bool operator==(const FoundNode&) const = default;
};

struct FoundList {
  std::vector<FoundNode> nodes;  // in the order found

  int16_t Count() const { return static_cast<int16_t>(nodes.size()); }
  bool empty() const { return nodes.empty(); }
};

inline constexpr int32_t MemoryPerRecord = 100;

// True when the available memory holds MemoryPerRecord bytes for each live
// record of the open data file; otherwise shows alert 24 and answers false.
bool SearchMemoryOK();

// Shows the plants on the record form in the current (search) window, one
// at a time, with N)ext, P)rint and Q)uit. title is the MiscTexts entry that
// KVW writes on the window's first row. The list is not empty.
void ShowFoundList(const FoundList& list, int title);

// The heading of page p (2 and up) of a found-list printout, form feed
// included; list_title is a MiscTexts entry.
std::string FoundListPageBreak(int list_title, int page);

// Prints the search template and then the plants, three to a page (the
// template takes the first place of page 1), with the list's title on every
// page; the printing break may stop it. The MiscTexts entries name the list,
// the template and the plants. The list is not empty.
void PrintFoundList(const FoundList& list, const PlantRec& search_template, int list_title,
                    int template_title, int plants_title);

}  // namespace kv
