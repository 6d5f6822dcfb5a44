// The notes test and the scan of the whole data file.
#include "search/notes_scan.hpp"

#include <gtest/gtest.h>

#include "../print/print_fixture.hpp"

namespace kv::print_test {
namespace {

// Checks the notes test on single records, then the scan that looks through the stored plants.
// Notes makes a record that holds nothing but its three lines, used as the template throughout and
// as the searched record in the table. The scan tests store their plants first, then read the list
// and the count that ScanNotes fills. They also look at the dial pointer, shared state that a scan
// changes in one edition only.
PlantRec Notes(const char* one, const char* two = "", const char* three = "") {
  PlantRec rec{};
  rec.Notes[0] = one;
  rec.Notes[1] = two;
  rec.Notes[2] = three;
  return rec;
}

TEST(NotesMatchTest, EachLineIsLookedForInItsOwnLineWithCaseIgnored) {
  struct Case {
    const char* what;
    PlantRec search_template;
    PlantRec record;
    bool matches;
  };
  // Lines are paired by position and joined by OR. An empty template line must not count as a hit,
  // although an empty text is contained in any string; otherwise the empty template would match.
  const Case cases[] = {
      {"small letters find capitals", Notes("oak"), Notes("Grows with OAKS"), true},
      {"only in another line", Notes("oak"), Notes("", "oak wilt"), false},
      {"a line of blanks is text", Notes("red bark"), Notes("dark red bark"), true},
      {"blanks are part of the words", Notes("red  bark"), Notes("red bark"), false},
      {"either of two lines", Notes("", "shade", "wet"), Notes("", "", "wet soil"), true},
      {"neither of two lines", Notes("", "shade", "wet"), Notes("shade", "", ""), false},
      {"an empty template matches nothing", Notes(""), Notes(""), false},
      {"no wildcards", Notes("o*k"), Notes("oak"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NotesMatch(c.search_template, c.record), c.matches) << c.what;
}

class NotesScanTest : public CommandTest {};

TEST_F(NotesScanTest, TheScanKeepsRecordNumbersOfLiveMatchesOnly) {
  PlantRec a = Plant("Quercus alba", "White Oak", "Fagaceae");
  a.Notes[0] = "Acorns feed WILDLIFE";
  PlantRec b = Plant("Quercus rubra", "Red Oak", "Fagaceae");
  b.Notes[1] = "wildlife";
  PlantRec gone = Plant("Carya ovata", "Shagbark Hickory", "Juglandaceae");
  gone.Notes[0] = "wildlife";
  PlantRec c = Plant("Acer rubrum", "Red Maple", "Aceraceae");
  c.Notes[0] = "birds and wildlife";
  Store(a);
  Store(gone);
  Store(b);
  Store(c);
  // Record 2 matches by its text, so only the erasure keeps it out. Record 3 drops out because its
  // word is in line two while the template asks in line one.
  ErasePlant(TheFileSet(), 2, gone);

  FoundList list;
  int32_t count = -1;
  ScanNotes(Notes("wildlife"), list, count);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.nodes[0].RecNo, 1);
  EXPECT_EQ(list.nodes[1].RecNo, 4);
  EXPECT_EQ(list.nodes[0].Crit, (std::array<uint8_t, 23>{}));
  EXPECT_EQ(WindowDepth(), 0);
  // KVW's pointer character is left as the arrow after a notes search.
  EXPECT_EQ(Derived().DialPointer, 25);
}

TEST_F(NotesScanTest, TheKvgPointerStaysAsConfigured) {
  // Any value but 25 would do: it lets the last check tell a pointer left alone from one set to
  // the arrow.
  Derived().DialPointer = 4;
  PlantRec a = Plant("Quercus alba", "White Oak", "Fagaceae");
  a.Notes[0] = "oak";
  Store(a);
  Store(Plant("Acer rubrum", "Red Maple", "Aceraceae"));
  FoundList list;
  int32_t count = 0;
  ScanNotes(Notes("oak"), list, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Derived().DialPointer, edition::SciNameFieldCount == 2 ? 25 : 4);
}

}  // namespace
}  // namespace kv::print_test
