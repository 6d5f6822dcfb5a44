// ScriptConsole: the console of in-process tests.
//
// Keys come from a script in a small notation:
//   plain characters stand for themselves: "OAKS", "y"
//   {Enter} {Esc} {Tab} {BS} {Space}       Enter 13, Esc 27, Tab 9, Backspace 8
//   {F1} .. {F10}                           extended 59..68
//   {Home} {End} {Up} {Down} {Left} {Right} {PgUp} {PgDn} {Ins} {Del}
//   {S-Tab} {C-End}                         extended 15 and 117
//   {C-a} .. {C-z}                          control characters 1..26
//   {#nnn}                                  the character with code nnn
//   {X#nnn}                                 the extended key with scan code nnn
//   {{                                      a literal "{"
// Waiting for a key after the script has run dry throws ScriptExhausted,
// whose message holds the screen as it was then: the test fails, it never
// hangs. Bells are counted, the window titles set are kept in order, and
// the pages presented while the program worked (not before a key wait) are
// kept: what a terminal would have shown during long work.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"

namespace kv {

class ScriptExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a key script; an unknown {name} throws std::invalid_argument.
std::deque<KeyPress> ParseKeyScript(std::string_view script);

class ScriptConsole final : public Console {
 public:
  ScriptConsole() = default;
  explicit ScriptConsole(std::string_view script) { Type(script); }

  // Appends keys to the script.
  void Type(std::string_view script);
  bool ScriptDone() const { return keys_.empty(); }
  size_t KeysLeft() const { return keys_.size(); }

  int Bells() const { return bells_; }
  void ResetBells() { bells_ = 0; }
  uint16_t Shape() const { return shape_; }
  int DisplayType() const { return display_type_; }
  // The window titles shown, in order; a title set again unchanged is not
  // counted twice. The last is the one shown now.
  const std::vector<std::string>& Titles() const { return titles_; }
  // The page as last presented, as text (made when first asked for: a
  // program presents far more often than tests look).
  const std::string& LastDump() const;
  // The pages presented during work since the last ClearWorkFrames, as text,
  // oldest first (the last kKeptFrames of them), and how many there were.
  static constexpr size_t kKeptFrames = 256;
  std::vector<std::string> WorkFrames() const;
  const std::deque<TextPage4K>& WorkPages() const { return work_frames_; }
  int WorkFrameCount() const { return work_frame_count_; }
  void ClearWorkFrames();

  void Present(const TextPage4K& page, int cursor_column, int cursor_row, bool urgent) override;
  KeyPress ReadKey() override;
  bool KeyAvailable() override;
  void WaitForKey() override;
  void Beep() override { ++bells_; }
  uint16_t CursorShape() override { return shape_; }
  void SetCursorShape(uint16_t shape) override { shape_ = shape; }
  void SetDisplayType(int display_type) override { display_type_ = display_type; }
  void SetTitle(std::string_view title) override {
    if (titles_.empty() || titles_.back() != title) titles_.emplace_back(title);
  }

 private:
  [[noreturn]] void RanDry(const char* what);

  std::deque<KeyPress> keys_;
  int bells_ = 0;
  uint16_t shape_ = kCursorNormal;
  int display_type_ = 3;
  std::vector<std::string> titles_;
  TextPage4K last_page_{};
  mutable std::string last_dump_;
  mutable bool dump_stale_ = false;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  std::deque<TextPage4K> work_frames_;
  int work_frame_count_ = 0;
};

}  // namespace kv
