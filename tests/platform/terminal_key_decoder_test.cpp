/*
 * Tests how a KeyDecoder turns the bytes of a terminal into PC key codes. Sequences are registered
 * first; then bytes go in through Feed and finished keys come out through Next, while a sequence
 * that has only begun stays Pending until more bytes or Timeout settle it. One table of cases
 * serves two tests, which feed it whole and byte by byte. Key lists are compared as text, so a
 * failure shows the codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.hpp"

namespace kv {
namespace {

KeyPress Ext(int code) { return KeyPress{true, static_cast<uint8_t>(code)}; }
KeyPress Chr(int code) { return KeyPress{false, static_cast<uint8_t>(code)}; }

// An X marks an extended key and a C a character, so Ext(59) and Chr('x') give " X59 C120". An
// empty list has a text of its own to make failures readable.
std::string Show(const std::vector<KeyPress>& keys) {
  std::string out;
  for (const auto& k : keys) out += (k.Extended ? " X" : " C") + std::to_string(k.Code);
  return out.empty() ? " (none)" : out;
}

// Takes only finished keys; the bytes of an unfinished sequence stay in the decoder.
std::vector<KeyPress> Drain(KeyDecoder& decoder) {
  std::vector<KeyPress> keys;
  while (auto k = decoder.Next()) keys.push_back(*k);
  return keys;
}

// A decoder as the console sets it up for tmux-256color: the terminal's own
// strings first, then the common ones.
KeyDecoder TmuxDecoder(bool utf8 = true) {
  KeyDecoder decoder(utf8);
  decoder.AddSequence("\x1b[1~", Ext(scan::kHome));
  decoder.AddSequence("\x1b[4~", Ext(scan::kEnd));
  decoder.AddSequence("\x1b[1;5F", Ext(scan::kCtrlEnd));
  // Terminals often send 0x7F for Backspace, while the PC key has code 8.
  decoder.AddSequence("\x7f", Chr(8));
  decoder.AddCommonSequences();
  return decoder;
}

struct Case {
  const char* name;
  // A std::string and not a char pointer, because one case contains a zero byte and gives its
  // length explicitly.
  std::string bytes;
  std::vector<KeyPress> keys;
};

const std::vector<Case>& Cases() {
  // Literals are split where a hex digit follows an escape, which would otherwise swallow it. For
  // Alt+digit, '1' is 0x31 and with the high bit 0xB1, so U+00B1 is taken as F1 although code page
  // 437 has a character for it. Of the neighbours, U+00AF has no place in that page and gives
  // nothing.
  static const std::vector<Case> cases = {
      {"F1 SS3", "\x1bOP", {Ext(59)}},
      {"F5 CSI", "\x1b[15~", {Ext(63)}},
      {"F10", "\x1b[21~", {Ext(68)}},
      {"F2 old xterm", "\x1b[12~", {Ext(60)}},
      {"F5 Linux console", "\x1b[[E", {Ext(63)}},
      {"Alt+1 is F1",
       "\x1b"
       "1",
       {Ext(59)}},
      {"Alt+0 is F10",
       "\x1b"
       "0",
       {Ext(68)}},
      // xterm's default Alt+digit: the digit with its high bit set, here in
      // UTF-8 (U+00B1, U+00B9, U+00B0) and as a lone byte.
      {"Alt+digit as UTF-8", "\xc2\xb1\xc2\xb9\xc2\xb0", {Ext(59), Ext(67), Ext(68)}},
      {"Alt+digit as a lone byte", "\xb2x\xb0", {Ext(60), Chr('x'), Ext(68)}},
      {"the neighbours of the high-bit digits stay characters",
       "\xc2\xaf\xc2\xba\xc2\xbd",
       {Chr(167), Chr(171)}},
      {"Up normal mode", "\x1b[A", {Ext(scan::kUp)}},
      {"Up application mode", "\x1bOA", {Ext(scan::kUp)}},
      {"Home xterm", "\x1bOH", {Ext(scan::kHome)}},
      {"Home tmux", "\x1b[1~", {Ext(scan::kHome)}},
      {"End CSI F", "\x1b[F", {Ext(scan::kEnd)}},
      {"Ctrl-End", "\x1b[1;5F", {Ext(scan::kCtrlEnd)}},
      {"Shift-Tab", "\x1b[Z", {Ext(scan::kShiftTab)}},
      {"Del Ins PgUp PgDn",
       "\x1b[3~\x1b[2~\x1b[5~\x1b[6~",
       {Ext(scan::kDel), Ext(scan::kIns), Ext(scan::kPgUp), Ext(scan::kPgDn)}},
      {"Backspace both forms", "\x7f\x08", {Chr(8), Chr(8)}},
      {"Enter Tab and raw controls",
       "\r\t\x03\x11\x13\x19\x1a",
       {Chr(13), Chr(9), Chr(3), Chr(17), Chr(19), Chr(25), Chr(26)}},
      {"NUL is dropped", std::string("a\0b", 3), {Chr('a'), Chr('b')}},
      {"unknown CSI types nothing", "a\x1b[1;2Ab", {Chr('a'), Chr('b')}},
      {"unknown SS3 types nothing", "\x1bOXz", {Chr('z')}},
      {"Esc then a letter", "\x1bx", {Chr(27), Chr('x')}},
      {"UTF-8 letters of code page 437",
       "\xc3\xa9\xc3\x9f\xc2\xbd",
       {Chr(130), Chr(225), Chr(171)}},
      {"UTF-8 box drawing", "\xe2\x96\x91\xe2\x95\x90", {Chr(176), Chr(205)}},
      {"characters outside code page 437 dropped",
       "\xe2\x82\xac"
       "a",
       {Chr('a')}},
      {"broken UTF-8 dropped, the rest kept",
       "\xc3"
       "A",
       {Chr('A')}},
  };
  return cases;
}

TEST(KeyDecoderTest, SequencesGiveTheirPcKeys) {
  for (const auto& c : Cases()) {
    // A new decoder for each case, so bytes left over from one cannot change the next.
    KeyDecoder decoder = TmuxDecoder();
    decoder.Feed(c.bytes);
    EXPECT_EQ(Show(Drain(decoder)), Show(c.keys)) << c.name;
    EXPECT_FALSE(decoder.Pending()) << c.name;
  }
}

// Terminals deliver sequences in pieces; the keys must not depend on where
// the reads split them.
TEST(KeyDecoderTest, BytesArrivingOneAtATimeGiveTheSameKeys) {
  for (const auto& c : Cases()) {
    KeyDecoder decoder = TmuxDecoder();
    std::vector<KeyPress> keys;
    for (char byte : c.bytes) {
      // No Timeout follows, so each case must be settled by its bytes alone. In "Esc then a
      // letter" it is the x that shows the Esc was a key by itself.
      decoder.Feed(std::string_view(&byte, 1));
      for (auto k : Drain(decoder)) keys.push_back(k);
    }
    EXPECT_EQ(Show(keys), Show(c.keys)) << c.name;
  }
}

TEST(KeyDecoderTest, LoneEscWaitsForTheEscapeDelay) {
  KeyDecoder decoder = TmuxDecoder();
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.Pending());
  // Until this call the Esc could still be the start of a sequence.
  decoder.Timeout();
  EXPECT_EQ(Show(Drain(decoder)), Show({Chr(27)}));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoderTest, SequencesCutShortAreTakenAsTheyStand) {
  struct Cut {
    std::string bytes;
    std::vector<KeyPress> keys;
  };
  // An unfinished sequence that is still a prefix of a known one falls back to its separate
  // characters: "\x1b[1;5" lacks only the F of Ctrl-End and gives five keys. The two bytes of a
  // three-byte UTF-8 character give nothing.
  const Cut cuts[] = {
      {"\x1b[", {Chr(27), Chr('[')}},
      {"\x1bO", {Chr(27), Chr('O')}},
      {"\x1b\x1b", {Chr(27), Chr(27)}},
      {"\x1b[1;5", {Chr(27), Chr('['), Chr('1'), Chr(';'), Chr('5')}},
      {"\x1b[[", {}},  // complete as a CSI sequence, and unknown
      {"\xe2\x96", {}},
  };
  for (const auto& cut : cuts) {
    KeyDecoder decoder = TmuxDecoder();
    decoder.Feed(cut.bytes);
    EXPECT_TRUE(decoder.Pending());
    // Some keys may be ready before the delay and others only after it, so both parts are joined
    // before comparing.
    std::vector<KeyPress> keys = Drain(decoder);
    decoder.Timeout();
    for (auto k : Drain(decoder)) keys.push_back(k);
    EXPECT_EQ(Show(keys), Show(cut.keys));
    EXPECT_FALSE(decoder.Pending());
  }
}

// The terminal's own description goes first and wins over a common sequence
// with the same bytes; strings of its own (the Linux console's Shift-Tab)
// are known only from it.
TEST(KeyDecoderTest, TheTerminalsOwnSequencesComeFirst) {
  KeyDecoder decoder(true);
  decoder.AddSequence("\x1b[H", Ext(scan::kEnd));
  decoder.AddSequence("\x1b\t", Ext(scan::kShiftTab));
  // An empty string would match before any byte, so adding it must have no effect on the keys
  // below.
  decoder.AddSequence("", Ext(scan::kDel));  // a capability the terminal lacks
  decoder.AddCommonSequences();
  decoder.Feed("\x1b[H\x1b\t\x1b[1~");
  EXPECT_EQ(Show(Drain(decoder)), Show({Ext(scan::kEnd), Ext(scan::kShiftTab), Ext(scan::kHome)}));
}

TEST(KeyDecoderTest, WithoutUtf8BytesAbove127AreDropped) {
  KeyDecoder decoder = TmuxDecoder(false);
  // Without UTF-8 the bytes C3 and A9 are not joined into a letter; each is dropped alone.
  decoder.Feed(
      "\xe9"
      "a\xc3\xa9");
  EXPECT_EQ(Show(Drain(decoder)), Show({Chr('a')}));
}

TEST(KeyDecoderTest, WithoutUtf8AltDigitIsTheDigitsByteWithItsHighBit) {
  KeyDecoder decoder = TmuxDecoder(false);
  // The digits 1, 5, 9 and 0 give F1, F5, F9 and F10. The last two bytes lie just outside the
  // range B0 to B9 and are dropped.
  decoder.Feed("\xb1\xb5\xb9\xb0\xaf\xba");
  EXPECT_EQ(Show(Drain(decoder)), Show({Ext(59), Ext(63), Ext(67), Ext(68)}));
}

TEST(KeyDecoderTest, UnicodeToCp437InvertsTheUpperHalf) {
  EXPECT_EQ(UnicodeToCp437(U'A'), 'A');
  EXPECT_EQ(UnicodeToCp437(U'é'), 130);
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 255);
  // A character that the code page lacks gives no value, not a substitute.
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
}

}  // namespace
}  // namespace kv
