/*
 * Runs the criteria search as a loop of editing a template, narrowing the list and asking what to
 * do next. SearchByCriteria loads the full list once and lends it to each CriteriaDialogue, which
 * reads it but does not change it. A dialogue keeps its own result list, template and found count,
 * and drops them on a restart or on leaving. ShowSearchStatus redraws counts and template whenever
 * an edit starts or another view has used the form.
 */
#include "search/criteria_search.hpp"

#include <string>

#include "edition.hpp"
#include "plants/record_form.hpp"
#include "platform/screen.hpp"
#include "search/criteria_list.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/prompt.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

constexpr int kPromptX = 3;
constexpr int kPromptY = 21;
constexpr int kCountWidth = 4;
// The template's fields: the 23 criteria and the first use place.
constexpr int kFirstTemplateField = kFirstCritField;
constexpr int kLastTemplateField = kFirstUseField;

std::string Counted(int misc_text, int32_t count) {
  return std::string(MiscTexts[misc_text].view()) +
         RightJustify(std::to_string(count), kCountWidth);
}

// Puts back to 0 the template entry that the last edit ended on: criterion
// 1..23, or 24 for the use.
void ClearEntry(PlantRec& search_template, uint8_t last_entry) {
  if (last_entry >= 1 && last_entry <= edition::CritCount) {
    search_template.Crit[last_entry - 1] = 0;
  } else if (last_entry == kUsesCriterion) {
    search_template.Uses[0] = 0;
  }
}

}  // namespace

void ShowCountsOnFirstRow(int32_t in_file, int32_t found) {
  Screen& screen = TheScreen();
  screen.GotoXY(1, 1);
  screen.ClearToEndOfLine();
  screen.Write(Counted(misc::kPlantsInFile, in_file));
  screen.GotoXY(22, 1);
  screen.Write(Counted(misc::kPlantsFound, found));
}

void ShowSearchStatus(const PlantRec& search_template, int16_t loaded, int16_t found) {
  if constexpr (!edition::kSearchStatusAtFoot) {
    ShowCountsOnFirstRow(loaded, found);
    ClearFields();
  } else {
    Screen& screen = TheScreen();
    const SystemParams& params = Params();
    // The old field values go before ShowRecord draws the template, so that none of them stays
    // behind.
    ClearFields();
    screen.SetTextColor(params.SelectFrgColor);
    screen.SetTextBackground(params.SelectBkgColor);
    screen.GotoXY(3, 22);
    screen.Write(MiscTexts[misc::kSearchStatus].view());
    screen.Write(Counted(misc::kPlantsInFile, loaded));
    screen.GotoXY(41, 22);
    screen.Write(Counted(misc::kPlantsFound, found));
    // The main colours must be back before ShowRecord below writes the template.
    screen.SetTextColor(params.MainFrgColor);
    screen.SetTextBackground(params.MainBkgColor);
  }
  ShowRecord(search_template);
}

void CriteriaDialogue(const FoundList& full, int16_t loaded) {
  for (;;) {  // each pass is one dialogue start (R)
    int16_t found = 0;
    FoundList result;  // the current list when current_is_full is false
    bool current_is_full = true;
    PlantRec search_template{};
    bool restart = false;
    while (!restart) {  // each pass edits the template (C)
      ShowSearchStatus(search_template, loaded, found);
      // Kept because EditRecord changes the template in place; a cancelled edit is undone by
      // copying this back.
      const PlantRec before = search_template;
      uint8_t last_entry = 0;
      const EditEnd end =
          EditRecord(search_template, kFirstTemplateField, kLastTemplateField, last_entry);
      if (end == EditEnd::kCancelled) {
        search_template = before;
        ShowSearchStatus(search_template, loaded, found);
      } else if (TemplateHasChoice(search_template)) {
        // A template with no choice makes no search: the current list and the found count stay as
        // they were.
        FoundList narrowed;
        int16_t n = 0;
        // The search runs over the last result, not the file. If 200 plants gave 40, the next
        // search looks at those 40 and may leave 7. Taking a choice out of the template therefore
        // does not bring plants back; only a restart returns to the full list.
        NarrowList(search_template, current_is_full ? full : result, narrowed, n);
        if (n > 0) {
          // The result is replaced only after a search that found something, which is why
          // NarrowList fills a separate list. After an empty search the user goes on from the
          // previous plants.
          result = std::move(narrowed);
          current_is_full = false;
          found = n;
        } else {
          ShowAlert(kAlertNothingFound);
          // Only the entry the edit ended on is cleared; other choices made in the same edit stay
          // in the template.
          ClearEntry(search_template, last_entry);
        }
      }
      for (;;) {
        const int answer = AskKey(kPromptCriteria, kPromptX, kPromptY);
        if (answer == 1) break;  // C)ontinue: edit again over the current list
        if (answer == 2) {       // R)estart
          restart = true;
          break;
        }
        if (answer == 5) return;  // Q)uit
        // found is 0 until a search succeeds, so the whole file cannot be displayed or printed
        // from here, and the list functions get the non-empty list they require.
        if (found <= 0) {
          ShowAlert(kAlertFoundListEmpty);
          continue;
        }
        const FoundList& current = current_is_full ? full : result;
        if (answer == 3) {
          ShowFoundList(current, misc::kPlantsSelectedDisplay);
        } else {
          PrintFoundList(current, search_template, misc::kPlantsSelectedPrint,
                         misc::kCriteriaTemplate, misc::kCriteriaPlants);
        }
        // Displaying a list overwrites the fields and the counts, so both are drawn again before
        // the next question.
        ShowSearchStatus(search_template, loaded, found);
      }
    }
  }
}

void SearchByCriteria() {
  if (!SearchMemoryOK()) return;
  FoundList full;
  // Loaded before the search window opens, because loading opens and closes a progress window of
  // its own.
  const int16_t loaded = LoadCriteriaList(full);
  OpenWindow(WindowTable[kWinSearchCriteria]);
  ShowLabels();
  do {
    // Searching again starts a new dialogue over the same full list, without reading the file a
    // second time.
    CriteriaDialogue(full, loaded);
    ShowAlert(kAlertLeavingClearsList);
  } while (AskKey(kPromptContinueSearching, kPromptX, kPromptY) == 1);
  CloseWindow();
}

}  // namespace kv
