/*
 * Tests a record's note lines against the text typed in a template, and runs that test over the
 * live records of the open data file. The template is put in capitals once, in a probe, and both
 * the one-record test and the whole-file scan ask that probe line by line, so they agree on what a
 * match is. While it reads, the scan moves a meter whose pointer character is shared state.
 */
#include "search/notes_scan.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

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

// The template's note lines in capitals, each looked for in the same line of
// a record, with the record's line put in capitals on the way: nothing is
// built per record.
class NotesProbe {
 public:
  explicit NotesProbe(const PlantRec& search_template) {
    for (int k = 0; k < edition::NoteCount; ++k)
      wanted_[static_cast<size_t>(k)] = UpperCase(search_template.Notes[k].view());
  }

  bool Matches(int line, std::string_view note) const {
    const std::string& wanted = wanted_[static_cast<size_t>(line)];
    // An empty string is found at position 0 of any text, so without this test a blank template
    // line would match every record.
    if (wanted.empty()) return false;
    std::array<char, edition::NoteSize> upper;
    const size_t n = std::min(note.size(), upper.size());
    for (size_t i = 0; i < n; ++i) {
      const char c = note[i];
      // Capitals lie 32 below small letters: r, 114, becomes R, 82. Other bytes pass unchanged.
      upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    return std::string_view(upper.data(), n).find(wanted) != std::string_view::npos;
  }

 private:
  std::array<std::string, edition::NoteCount> wanted_;
};

}  // namespace

bool TextHolds(std::string_view text, std::string_view wanted) {
  return UpperCase(text).find(UpperCase(wanted)) != std::string::npos;
}

bool NotesMatch(const PlantRec& search_template, const PlantRec& record) {
  const NotesProbe probe(search_template);
  for (int k = 0; k < edition::NoteCount; ++k)
    if (probe.Matches(k, record.Notes[k].view())) return true;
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
  // The count starts again from 0 but the list is only appended to, so they agree only if the
  // caller passes an empty list.
  count = 0;
  int32_t live = 0;
  StartBulkTransfer(fs.Data);
  const NotesProbe probe(search_template);
  std::array<uint8_t, edition::RecordLength> bytes{};
  for (int16_t n = 1; n < records; ++n) {
    ReadRecord(fs.Data, n, bytes);
    // Skipped before live is raised, because total counts live records only.
    if (StoredStatus(bytes) != 0) continue;
    bool match = false;
    for (int k = 0; k < edition::NoteCount && !match; ++k)
      match = probe.Matches(k, StoredNote(bytes, k));
    if (match) {
      FoundNode node;
      node.RecNo = n;
      list.nodes.push_back(node);
      ++count;
      if constexpr (edition::kMeterPointerShowsMatches) Derived().DialPointer = kMatchPointer;
    }
    ++live;
    // Must come between the two pointer changes, so that a match shows for its own step.
    MoveMeter(live, total, static_cast<char>(Derived().DialPointer));
    if constexpr (edition::kMeterPointerShowsMatches) Derived().DialPointer = kStepPointer;
  }
  EndBulkTransfer(fs.Data);
  CloseWindow();
}

}  // namespace kv
