#include "plants/record_form.hpp"

#include <string>
#include <string_view>

#include "edition.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/form_layout.hpp"
#include "platform/screen.hpp"
#include "ui/alert.hpp"
#include "ui/catalog.hpp"
#include "ui/line_editor.hpp"
#include "ui/strings.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv {

namespace {

// The row of the record window on which hints and questions stand.
constexpr int kMessageRow = 21;
constexpr int kMessageColumn = 3;
// Every choice text, and so every criterion field, is 15 characters wide.
constexpr int kChoiceWidth = 15;
// The number field of a choice window: two digits from column 18.
constexpr int kNumberColumn = 18;
constexpr int kNumberWidth = 2;

// KVG draws the labels, the field values and the hints in colours of their
// own and goes back to the main colours after each; KVW keeps the window's.
enum class Ink { kLabel, kField, kHint };

void SetInk(Ink ink) {
  if constexpr (edition::kHasExtraColors) {
    const SystemParams& p = Params();
    Screen& screen = TheScreen();
    switch (ink) {
      case Ink::kLabel:
        screen.SetTextColor(p.FormLabelFgColor);
        screen.SetTextBackground(p.FormLabelBgColor);
        break;
      case Ink::kField:
        screen.SetTextColor(p.FormFieldFgColor);
        screen.SetTextBackground(p.FormFieldBgColor);
        break;
      case Ink::kHint:
        screen.SetTextColor(p.SelectFrgColor);
        screen.SetTextBackground(p.SelectBkgColor);
        break;
    }
  }
}

void SetMainInk() {
  if constexpr (edition::kHasExtraColors) {
    TheScreen().SetTextColor(Params().MainFrgColor);
    TheScreen().SetTextBackground(Params().MainBkgColor);
  }
}

void WriteHint(int misc_text) {
  Screen& screen = TheScreen();
  screen.GotoXY(kMessageColumn, kMessageRow);
  SetInk(Ink::kHint);
  screen.Write(MiscTexts[misc_text].view());
  SetMainInk();
  screen.ClearToEndOfLine();
}

// Fields 1 to 3 hold the edition's names.
constexpr int kLastNameField = 3;
bool IsNameField(int f) { return f >= 1 && f <= kLastNameField; }
bool IsUseField(int f) { return f >= kFirstUseField && f <= kLastUseField; }
bool IsCodedField(int f) { return f >= kFirstCritField && f <= kLastUseField; }

// A coded field's value as the form shows it: the choice text padded to the
// field's width, or blanks for "No Choice".
std::string ShownChoice(int f, int code) {
  std::string text;
  if (code > 0) text = ChoiceText(ChoiceListOfField(f), code).str();
  if (text.size() < kChoiceWidth) text.append(kChoiceWidth - text.size(), ' ');
  return text;
}

// Applies the edition's letter-case rule to what was typed into name field f.
void StoreNameCase(PlantRec& rec, int f) {
  const std::string_view typed = FieldText(rec, f);
  switch (edition::kNameFieldCase[f]) {
    case edition::NameCase::kCapitalised:
      SetFieldText(rec, f, Capitalise(typed));
      break;
    case edition::NameCase::kLowerCase:
      SetFieldText(rec, f, LowerCase(typed));
      break;
    case edition::NameCase::kAsTyped:
      break;
  }
}

// Edits a name field or note line of rec in place.
void EditTextField(PlantRec& rec, int f, char& key) {
  const FieldEntry& entry = FieldTable[f];
  std::string value(FieldText(rec, f));
  SetInk(Ink::kField);
  EditFieldText(value, entry.Width, entry.FieldX, entry.FieldY, FieldTerminators, key);
  SetMainInk();
  SetFieldText(rec, f, value);
  if (IsNameField(f)) StoreNameCase(rec, f);
}

// The number typed into a choice window: empty is 0; leading blanks are
// skipped; a sign and digits may follow, nothing else. False when it does
// not convert.
bool ParseChoiceNumber(std::string_view text, int& value) {
  if (text.empty()) {
    value = 0;
    return true;
  }
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  int n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    n = n * 10 + (text[i] - '0');
  }
  value = negative ? -n : n;
  return true;
}

// Whether another use slot than field f already holds code.
bool UsedElsewhere(const PlantRec& rec, int f, int code) {
  for (int g = kFirstUseField; g <= kLastUseField; ++g) {
    if (g != f && FieldCode(rec, g) == code) return true;
  }
  return false;
}

// The pop-up choice list of a criterion or use field: the user picks a code
// by its number. Returns, in key, the key that ended the number field.
void EnterChoice(PlantRec& rec, int f, char& key) {
  Screen& screen = TheScreen();
  const FieldEntry& entry = FieldTable[f];
  const ChoiceList& list = ChoiceCatalog[ChoiceListOfField(f)];
  const int code = FieldCode(rec, f);

  // The field being chosen for stands out with its colours inverted.
  SetInk(Ink::kField);
  const uint8_t normal = screen.Attribute();
  screen.GotoXY(entry.FieldX, entry.FieldY);
  screen.SetAttribute(static_cast<uint8_t>(normal ^ 0x7F));
  screen.Write(ShownChoice(f, code));
  screen.SetAttribute(normal);
  SetMainInk();

  // The list opens on the half of the screen away from its field.
  const bool left_field = (f >= kFirstCritField && f <= 15) || f == 27 || f == 28;
  WindowBox& window = WindowTable[kWinChoices];
  window.X1 = static_cast<int16_t>(left_field ? 40 : 3);
  window.X2 = static_cast<int16_t>(window.X1 + 25);
  window.Y2 = static_cast<int16_t>(list.Count + 8);
  OpenWindow(window);
  screen.GotoXY(2, 1);
  screen.Write(FieldTable[list.Number + 3].Label.view());
  screen.Write(':');
  for (int i = 0; i <= list.Count; ++i) {
    screen.GotoXY(1, i + 2);
    std::string number = std::to_string(i);
    screen.Write(std::string(3 - number.size(), ' ') + number + ": ");
    screen.Write(list.Texts[i].view());
  }
  const int row = list.Count + 3;
  screen.GotoXY(1, row);
  screen.Write(MiscTexts[misc::kChoiceByNumber].view());

  std::string typed = code > 0 ? std::to_string(code) : std::string();
  bool done = false;
  do {
    EditFieldText(typed, kNumberWidth, kNumberColumn, row, FieldTerminators, key);
    int value = 0;
    if (ParseChoiceNumber(typed, value) && value >= 0 && value <= list.Count) {
      if (IsUseField(f) && value > 0 && UsedElsewhere(rec, f, value)) {
        ShowAlert(kAlertDuplicateUse);
      } else {
        SetFieldCode(rec, f, static_cast<uint8_t>(value));
        done = true;
      }
    } else {
      ShowAlert(kAlertChoiceNotInList);
    }
  } while (!done && key != edit::kEsc);
  CloseWindow();

  SetInk(Ink::kField);
  screen.GotoXY(entry.FieldX, entry.FieldY);
  screen.Write(ShownChoice(f, FieldCode(rec, f)));
  SetMainInk();
}

}  // namespace

void ShowLabels() {
  Screen& screen = TheScreen();
  SetInk(Ink::kLabel);
  for (int f = 1; f <= kFormFieldCount; ++f) {
    const FieldEntry& entry = FieldTable[f];
    if (entry.LabelX == 0) continue;
    screen.GotoXY(entry.LabelX, entry.LabelY);
    screen.Write(ShownLabel(f));
  }
  SetMainInk();
}

void ClearFields() {
  Screen& screen = TheScreen();
  SetInk(Ink::kField);
  for (int f = 1; f <= kFormFieldCount; ++f) {
    const FieldEntry& entry = FieldTable[f];
    screen.GotoXY(entry.FieldX, entry.FieldY);
    screen.Write(std::string(static_cast<size_t>(entry.Width), ' '));
  }
  SetMainInk();
}

void ShowRecord(const PlantRec& rec) {
  Screen& screen = TheScreen();
  SetInk(Ink::kField);
  for (int f = 1; f <= kFormFieldCount; ++f) {
    const FieldEntry& entry = FieldTable[f];
    screen.GotoXY(entry.FieldX, entry.FieldY);
    if (IsCodedField(f)) {
      const int code = FieldCode(rec, f);
      if (code > 0) screen.Write(ChoiceText(ChoiceListOfField(f), code).view());
    } else {
      screen.Write(FieldText(rec, f));
    }
  }
  SetMainInk();
}

void ShowNames(const PlantRec& rec) {
  Screen& screen = TheScreen();
  SetInk(Ink::kField);
  for (int f = 1; f <= kLastNameField; ++f) {
    const FieldEntry& entry = FieldTable[f];
    std::string shown(FieldText(rec, f));
    shown.resize(static_cast<size_t>(entry.Width), ' ');
    screen.GotoXY(entry.FieldX, entry.FieldY);
    screen.Write(shown);
  }
  SetMainInk();
}

EditEnd EditRecord(PlantRec& rec, int first, int last, uint8_t& last_crit) {
  WriteHint(misc::kEscOrCtrlZ);
  int f = first;
  for (;;) {
    char key = 0;
    if (IsCodedField(f)) {
      last_crit = static_cast<uint8_t>(ChoiceListOfField(f));
      EnterChoice(rec, f, key);
    } else {
      EditTextField(rec, f, key);
    }
    switch (key) {
      case edit::kEsc:
        return EditEnd::kCancelled;
      case edit::kCtrlEnd:
        return EditEnd::kFinished;
      case edit::kUp:
        f = f == first ? last : f - 1;
        break;
      default:  // Tab, Return, Down
        f = f == last ? first : f + 1;
        break;
    }
  }
}

void EnterSciName(PlantRec& rec, bool& ok) {
  WriteHint(misc::kEscToCancel);
  ok = true;
  // KVW asks for the genus and the species in turn; KVG for the one name.
  constexpr int kFields = edition::SciNameFieldCount;
  int f = 1;
  char key = 0;
  for (;;) {
    EditTextField(rec, f, key);
    if (key == edit::kEsc) {
      ok = false;
      return;
    }
    if (key == edit::kCtrlEnd) return;
    if (key == edit::kUp) {
      f = f == 1 ? kFields : f - 1;
    } else {
      f = f == kFields ? 1 : f + 1;
    }
    if (key == edit::kReturn && f == 1) return;
  }
}

void EnterComName(PlantRec& rec, bool& ok) {
  WriteHint(misc::kEscToCancel);
  ok = true;
  const FieldEntry& entry = FieldTable[edition::CommonNameField];
  char key = 0;
  do {
    SetInk(Ink::kField);
    EditField(CommonNameOf(rec), entry.Width, entry.FieldX, entry.FieldY, FieldTerminators, key);
    SetMainInk();
  } while (key != edit::kCtrlEnd && key != edit::kReturn && key != edit::kEsc);
  if (key == edit::kEsc) ok = false;
}

}  // namespace kv
