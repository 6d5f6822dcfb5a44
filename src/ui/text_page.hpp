// Text pages: a title and 21 lines, the form of the introduction, the File
// Info labels and the help pages.
//
// ShowPage writes a page into the current window, line i at the start of row
// i, exactly as stored: a page never writes fill characters, so whatever the
// lines leave blank keeps the window's own background.
//
// IntroPages holds page 1, the introduction, which is freed once it has been
// shown, and page 2, the labels of the File Info screen, which stays for the
// whole run. The shell fills both at start-up.
#pragma once

#include <array>
#include <memory>

#include "platform/pstr.hpp"

namespace kv {

inline constexpr int kPageLines = 21;
inline constexpr int kPageLineLength = 75;

struct TextPage {
  PStr<20> Title;
  std::array<PStr<kPageLineLength>, kPageLines> Lines;  // line i is Lines[i - 1]

  PStr<kPageLineLength>& Line(int i) { return Lines[i - 1]; }
  const PStr<kPageLineLength>& Line(int i) const { return Lines[i - 1]; }
};
static_assert(sizeof(TextPage) == 1617, "a text page is 1617 bytes");

// Writes the 21 lines into the current window; the title is not written.
// The cursor is left where the last line ends.
void ShowPage(const TextPage& page);

// Entry n is page n (1 or 2); entry 0 is unused.
extern std::array<std::unique_ptr<TextPage>, 3> IntroPages;
inline constexpr int kIntroductionPage = 1;
inline constexpr int kFileInfoPage = 2;

}  // namespace kv
