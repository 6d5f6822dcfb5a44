#include "search/notes_scan.hpp"

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "platform/screen.hpp"
#include "ui/catalog.hpp"
#include "ui/meter.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

// Where the edition asks for it, the meter pointer tells matches from the
// other records as it moves.
constexpr uint16_t kMatchPointer = 1;  // a smiling face
constexpr uint16_t kStepPointer = 25;  // an arrow down

}  // namespace

bool TextHolds(std::string_view text, std::string_view wanted) {
  return UpperCase(text).find(UpperCase(wanted)) != std::string::npos;
}

bool NotesMatch(const PlantRec& search_template, const PlantRec& record) {
  for (int k = 0; k < edition::NoteCount; ++k) {
    if (search_template.Notes[k].empty()) continue;
    if (TextHolds(record.Notes[k].view(), search_template.Notes[k].view())) return true;
  }
  return false;
}

bool NotesTemplateHasText(const PlantRec& search_template) {
  for (const auto& line : search_template.Notes)
    if (!line.empty()) return true;
  return false;
}

void ScanNotes(const PlantRec& search_template, FoundList& list, int32_t& count) {
  OpenWindow(WindowTable[kWinProgress]);
  TheScreen().GotoXY(3, 1);
  StartMeter(MiscTexts[misc::kLoadingList].view());
  FileSet& fs = TheFileSet();
  const int32_t total = LiveRecordCount(fs.Data);
  const int16_t records = RecordCount(fs.Data);
  count = 0;
  int32_t live = 0;
  for (int16_t n = 1; n < records; ++n) {
    const PlantRec record = ReadPlant(fs, n);
    if (record.Status != 0) continue;
    if (NotesMatch(search_template, record)) {
      FoundNode node;
      node.RecNo = n;
      list.nodes.push_back(node);
      ++count;
      if constexpr (edition::kMeterPointerShowsMatches) Derived().DialPointer = kMatchPointer;
    }
    ++live;
    MoveMeter(live, total, static_cast<char>(Derived().DialPointer));
    if constexpr (edition::kMeterPointerShowsMatches) Derived().DialPointer = kStepPointer;
  }
  CloseWindow();
}

}  // namespace kv
