/*
 * Builds and filters the in-memory lists of the criteria search. LoadCriteriaList reads the data
 * file once and copies the codes of each live record into a node. NarrowList then works on such
 * nodes alone, putting each to TemplateMatches, so narrowing does not read the file again. Both
 * append as they go, which keeps the nodes in record-number order.
 */
#include "search/criteria_list.hpp"

#include <algorithm>

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "platform/screen.hpp"
#include "ui/catalog.hpp"
#include "ui/meter.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

int16_t LoadCriteriaList(FoundList& list) {
  OpenWindow(WindowTable[kWinProgress]);
  TheScreen().GotoXY(3, 1);
  StartMeter(MiscTexts[misc::kLoadingList].view());
  FileSet& fs = TheFileSet();
  const int32_t total = LiveRecordCount(fs.Data);
  const int16_t records = RecordCount(fs.Data);
  list.nodes.reserve(std::max(0, static_cast<int>(total)));
  int16_t count = 0;
  // EndBulkTransfer and CloseWindow after the loop pair with the calls above, so a return added
  // inside the loop would have to make them too.
  StartBulkTransfer(fs.Data);
  for (int16_t n = 1; n < records; ++n) {
    const PlantRec record = ReadPlant(fs, n);
    // A nonzero Status marks a record that is not live; it takes no node and does not move the
    // meter.
    if (record.Status != 0) continue;
    FoundNode node;
    node.RecNo = n;
    node.Crit = record.Crit;
    node.Uses = record.Uses;
    list.nodes.push_back(node);
    ++count;
    MoveMeter(count, total, static_cast<char>(Derived().DialPointer));
  }
  EndBulkTransfer(fs.Data);
  CloseWindow();
  return count;
}

bool TemplateMatches(const FoundNode& node, const PlantRec& search_template) {
  for (int i = 0; i < edition::CritCount; ++i) {
    // A template code of 2 refuses a plant with code 3 and also one with code 0.
    if (search_template.Crit[i] != 0 && search_template.Crit[i] != node.Crit[i]) return false;
  }
  const uint8_t use = search_template.Uses[0];
  if (use == 0) return true;
  // With use 4 chosen, a plant with uses 1, 4, 0, 0, 0 matches, since the place does not matter.
  return std::find(node.Uses.begin(), node.Uses.end(), use) != node.Uses.end();
}

bool TemplateHasChoice(const PlantRec& search_template) {
  auto chosen = [](uint8_t code) { return code > 0; };
  return std::any_of(search_template.Crit.begin(), search_template.Crit.end(), chosen) ||
         search_template.Uses[0] > 0;
}

// from and into must be different lists, because appending to the vector being walked would
// invalidate the loop. count starts again from 0, and when no plant matches nothing is written on
// the screen.
void NarrowList(const PlantRec& search_template, const FoundList& from, FoundList& into,
                int16_t& count) {
  Screen& screen = TheScreen();
  const SystemParams& params = Params();
  count = 0;
  for (const FoundNode& node : from.nodes) {
    if (!TemplateMatches(node, search_template)) continue;
    into.nodes.push_back(node);
    ++count;
    const std::string shown = RightJustify(std::to_string(count), 4);
    if constexpr (edition::kSearchStatusAtFoot) {
      screen.SetTextColor(params.SelectFrgColor);
      screen.SetTextBackground(params.SelectBkgColor);
      screen.GotoXY(55, 22);
      screen.Write(shown);
      screen.SetTextColor(params.MainFrgColor);
      screen.SetTextBackground(params.MainBkgColor);
    } else {
      screen.GotoXY(36, 1);
      screen.Write(shown);
      screen.ClearToEndOfLine();
    }
  }
}

}  // namespace kv
