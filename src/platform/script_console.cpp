/*
 * Plays scripted keys to a program and records the pages it shows. ParseKeyScript turns the
 * notation into key presses, Type queues them, and ReadKey takes them from the front; asking for a
 * key with the queue empty throws. Present stores raw pages, and text is made from them later by
 * loading a page into a scratch Screen, so TheScreen is not disturbed.
 */
#include "platform/script_console.hpp"

#include <cctype>
#include <map>

#include "platform/screen.hpp"

namespace kv {

namespace {

KeyPress Plain(int c) { return KeyPress{false, static_cast<uint8_t>(c)}; }
KeyPress Ext(int c) { return KeyPress{true, static_cast<uint8_t>(c)}; }

// The transparent std::less<> lets find take a string_view without making a string of it.
const std::map<std::string, KeyPress, std::less<>>& NamedKeys() {
  static const std::map<std::string, KeyPress, std::less<>> keys = {
      {"Enter", Plain(13)},
      {"Esc", Plain(27)},
      {"Tab", Plain(9)},
      {"BS", Plain(8)},
      {"Space", Plain(' ')},
      {"Home", Ext(scan::kHome)},
      {"End", Ext(scan::kEnd)},
      {"Up", Ext(scan::kUp)},
      {"Down", Ext(scan::kDown)},
      {"Left", Ext(scan::kLeft)},
      {"Right", Ext(scan::kRight)},
      {"PgUp", Ext(scan::kPgUp)},
      {"PgDn", Ext(scan::kPgDn)},
      {"Ins", Ext(scan::kIns)},
      {"Del", Ext(scan::kDel)},
      {"S-Tab", Ext(scan::kShiftTab)},
      {"C-End", Ext(scan::kCtrlEnd)},
  };
  return keys;
}

}  // namespace

std::deque<KeyPress> ParseKeyScript(std::string_view script) {
  std::deque<KeyPress> keys;
  size_t i = 0;
  while (i < script.size()) {
    char c = script[i];
    if (c != '{') {
      keys.push_back(Plain(static_cast<uint8_t>(c)));
      ++i;
      continue;
    }
    // Tested before the search for "}", since a doubled brace needs no closing one.
    if (i + 1 < script.size() && script[i + 1] == '{') {
      keys.push_back(Plain('{'));
      i += 2;
      continue;
    }
    size_t close = script.find('}', i);
    if (close == std::string_view::npos)
      throw std::invalid_argument("key script: unclosed { at " + std::to_string(i));
    std::string_view name = script.substr(i + 1, close - i - 1);
    i = close + 1;
    // Names match whole and in exact case; the patterns below are tried when the table has no such
    // name.
    if (auto it = NamedKeys().find(name); it != NamedKeys().end()) {
      keys.push_back(it->second);
    } else if (name.size() >= 2 && name[0] == 'F' &&
               std::isdigit(static_cast<unsigned char>(name[1]))) {
      int n = std::stoi(std::string(name.substr(1)));
      if (n < 1 || n > 10) throw std::invalid_argument("key script: no key F" + std::to_string(n));
      // F3 gives 59 + 3 - 1 = 61.
      keys.push_back(Ext(scan::kF1 + n - 1));
    } else if (name.size() == 3 && name.substr(0, 2) == "C-" &&
               std::isalpha(static_cast<unsigned char>(name[2]))) {
      // {C-c} and {C-C} both give 3.
      keys.push_back(Plain(std::tolower(static_cast<unsigned char>(name[2])) - 'a' + 1));
    } else if (name.size() > 1 && name[0] == '#') {
      keys.push_back(Plain(std::stoi(std::string(name.substr(1))) & 0xFF));
    } else if (name.size() > 2 && name.substr(0, 2) == "X#") {
      keys.push_back(Ext(std::stoi(std::string(name.substr(2))) & 0xFF));
    } else {
      throw std::invalid_argument("key script: unknown key {" + std::string(name) + "}");
    }
  }
  return keys;
}

void ScriptConsole::Type(std::string_view script) {
  // The whole script is parsed before the first key is queued, so a script that throws adds
  // nothing.
  for (const KeyPress& key : ParseKeyScript(script)) keys_.push_back(key);
}

void ScriptConsole::Present(const TextPage4K& page, int cursor_column, int cursor_row,
                            bool urgent) {
  cursor_column_ = cursor_column;
  cursor_row_ = cursor_row;
  last_page_ = page;
  dump_stale_ = true;
  // An urgent page replaces the last page but is not counted as a work frame.
  if (urgent) return;
  ++work_frame_count_;
  work_frames_.push_back(page);
  // The count goes on past the limit: after 300 frames it is 300, and the 256 kept begin with the
  // 45th.
  if (work_frames_.size() > kKeptFrames) work_frames_.pop_front();
}

std::vector<std::string> ScriptConsole::WorkFrames() const {
  std::vector<std::string> frames;
  Screen shown;
  for (const TextPage4K& page : work_frames_) {
    shown.Page() = page;
    frames.push_back(shown.Dump());
  }
  return frames;
}

void ScriptConsole::ClearWorkFrames() {
  work_frames_.clear();
  work_frame_count_ = 0;
}

const std::string& ScriptConsole::LastDump() const {
  // The text is remade once after each Present. Before the first Present it is empty. The
  // reference answered is to the member, so its text changes when a later page is dumped.
  if (dump_stale_) {
    Screen shown;
    shown.Page() = last_page_;
    last_dump_ = shown.Dump();
    dump_stale_ = false;
  }
  return last_dump_;
}

// The dump is of TheScreen and not of the last presented page, so it also shows what was written
// since. The cursor position is the one last presented.
void ScriptConsole::RanDry(const char* what) {
  throw ScriptExhausted(std::string("the program ") + what +
                        " after the key script ran dry; cursor at column " +
                        std::to_string(cursor_column_) + ", row " + std::to_string(cursor_row_) +
                        "; screen:\n" + TheScreen().Dump());
}

KeyPress ScriptConsole::ReadKey() {
  if (keys_.empty()) RanDry("waited for a key");
  KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptConsole::KeyAvailable() { return !keys_.empty(); }

// The key stays in the queue for ReadKey.
void ScriptConsole::WaitForKey() {
  if (keys_.empty()) RanDry("waited for a key to be pressed");
}

}  // namespace kv
