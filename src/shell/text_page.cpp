/*
 * Composes the text of two fixed pages held in the shared IntroPages array: the introduction, and
 * the labels of the File Info page. Each fill function starts from a blank page and assigns lines
 * by number, with the program's names taken from the edition constants. BuildIntroPages makes sure
 * both pages exist before it fills them, so it works whether or not AllocateIntroPages ran first,
 * and again after FreeIntroductionPage.
 */
#include "shell/text_page.hpp"

#include <string>
#include <string_view>

#include "edition.hpp"

namespace kv {

namespace {

// The Introduction window's interior is 74 columns wide.
constexpr int kIntroWidth = 74;

// The spare columns are halved rounding down, so an odd one falls on the right: 33 characters
// leave 41, and the text gets 20 spaces before it. Text wider than the window comes back whole,
// neither padded nor cut.
std::string Centred(std::string_view text) {
  int pad = (kIntroWidth - static_cast<int>(text.size())) / 2;
  // The count is held at 0 because a negative one would convert to a huge unsigned length.
  return std::string(pad > 0 ? pad : 0, ' ') + std::string(text);
}

void Set(TextPage& page, int line, std::string_view text) { page.Line(line).Assign(text); }

void FillIntroduction(TextPage& page) {
  // A fresh page also clears the lines not set below, such as 7 and 8, when the page is filled
  // again.
  page = TextPage{};
  const std::string short_name(edition::ShortName);
  Set(page, 2, Centred(std::string(edition::FullName) + " Plant Information System"));
  Set(page, 3, Centred("Copyright (C) NDV Division of Horticulture.  All rights reserved."));
  Set(page, 4, Centred("QVR Institute of Applied Sciences"));
  Set(page, 5, Centred("ZBX University"));
  Set(page, 6, Centred("Exampleton"));
  Set(page, 9, " You are welcome to share copies of this diskette with others in the");
  Set(page, 10, " nursery, landscape and garden trade.  If the program is of use to you,");
  Set(page, 11, " a donation towards its further development is invited.  For details");
  Set(page, 12, " see F6-About " + short_name + " in the F1-Help menu.");
  Set(page, 13, " ");
  Set(page, 14,
      " To use the " + std::string(edition::FullName) + ", type the function key related to");
  Set(page, 15, " the item in the menu bar at the top and a menu will open up.  To access");
  Set(page, 16, " an item in an opened menu, type the function key corresponding to the");
  Set(page, 17, " item in the opened menu.  If an item in a menu is gray or dimmed, it is");
  Set(page, 18, " not available at that time. See the manual for more information.");
  Set(page, 19, "                         Press any key to continue.");
  Set(page, 21, " Version number: ");
}

// Writes the labels alone; no line gets its value here.
void FillFileInfoLabels(TextPage& page) {
  page = TextPage{};
  const std::string short_name(edition::ShortName);
  Set(page, 1, "File currently opened: ");
  Set(page, 2, "Number of active records in the file: ");
  Set(page, 3, "Number of inactive records in the file: ");
  Set(page, 4, "Total number of records in the file: ");
  Set(page, 5, "Appoximate number of records that can be  ");
  Set(page, 6, "loaded into memory for Search by Criteria: ");
  Set(page, 7, "Approximate number of records that  ");
  Set(page, 8, "can be stored on the current disk drive: ");
  Set(page, 9, "Approximate number of records that can  ");
  Set(page, 10, "be added to the file on the current disk  ");
  Set(page, 11, "disk drive not including inactive records: ");
  Set(page, 13, "Current " + short_name + " Drive: ");
  Set(page, 14, "Current " + short_name + " Directory: ");
  Set(page, 16, "Current Data Drive: ");
  Set(page, 17, "Current Data Directory: ");
  Set(page, 20, "                        Press any key to continue");
}

}  // namespace

// Replaces pages that already exist, so their text is lost and pointers to them dangle.
void AllocateIntroPages() {
  for (int n = kIntroductionPage; n <= kFileInfoPage; ++n)
    IntroPages[n] = std::make_unique<TextPage>();
}

void BuildIntroPages() {
  for (int n = kIntroductionPage; n <= kFileInfoPage; ++n) {
    // A page already there is kept, so its address stays valid across a rebuild.
    if (!IntroPages[n]) IntroPages[n] = std::make_unique<TextPage>();
  }
  FillIntroduction(*IntroPages[kIntroductionPage]);
  FillFileInfoLabels(*IntroPages[kFileInfoPage]);
}

// Leaves a null entry, which must not be dereferenced until the page is allocated again.
void FreeIntroductionPage() { IntroPages[kIntroductionPage].reset(); }

}  // namespace kv
