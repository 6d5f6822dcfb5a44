#include "platform/text_files.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kv {
namespace {

// A file in memory; writes fail with fail_code once fail_code is set.
class MemoryFile final : public BlockFile {
 public:
  explicit MemoryFile(std::string* bytes, int fail_code = io::kOk)
      : bytes_(bytes), fail_code_(fail_code) {}

  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    if (fail_code_ != io::kOk) return fail_code_;
    if (offset < 0 || static_cast<size_t>(offset) + length > bytes_->size()) return io::kReadError;
    std::memcpy(buffer, bytes_->data() + offset, length);
    return io::kOk;
  }
  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    if (fail_code_ != io::kOk) return fail_code_;
    if (bytes_->size() < static_cast<size_t>(offset) + length) bytes_->resize(offset + length);
    std::memcpy(bytes_->data() + offset, buffer, length);
    return io::kOk;
  }
  int Size(int64_t* size) override {
    *size = static_cast<int64_t>(bytes_->size());
    return io::kOk;
  }
  int Sync() override { return io::kOk; }
  int Close() override { return io::kOk; }

 private:
  std::string* bytes_;
  int fail_code_;
};

std::vector<std::string> ReadAllLines(std::string bytes, size_t max_length) {
  TextReader reader(std::make_unique<MemoryFile>(&bytes));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line, max_length)) lines.push_back(line);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.status(), io::kOk);
  return lines;
}

TEST(TextReaderTest, SplitsLinesAtCrLfOrLf) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    size_t max_length;
    Lines lines;
  };
  // Lines whose ends straddle the reader's chunks: CR LF split between two
  // reads, and a CR alone at the end of one.
  const std::string long_line(kTextTransferBytes - 1, 'x');
  const Case cases[] = {
      {"a\r\nb\r\n", 255, Lines{"a", "b"}},
      {"a\nb\n", 255, Lines{"a", "b"}},
      {"a\r\nb", 255, Lines{"a", "b"}},  // the last line needs no line end
      {"", 255, Lines{}},
      {"\r\n\n", 255, Lines{"", ""}},
      {"abcdef\r\nxy", 3, Lines{"abc", "xy"}},  // the rest of a long line is skipped
      {"a\rb\r\n", 255, Lines{"a\rb"}},         // a CR alone is data
      {std::string("\0\x1a\xff\x80\r\n", 6), 255, Lines{std::string("\0\x1a\xff\x80", 4)}},
      {long_line + "\r\ny", kTextTransferBytes, Lines{long_line, "y"}},
      {long_line + "\r\ny", 255, Lines{std::string(255, 'x'), "y"}},
      {long_line + "\rz\r\n", kTextTransferBytes + 5, Lines{long_line + "\rz"}},
      {long_line + "\r", kTextTransferBytes + 5, Lines{long_line + "\r"}},
      {"a\r", 255, Lines{"a\r"}},
      {long_line + "x\n\n", kTextTransferBytes, Lines{long_line + "x", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    EXPECT_EQ(ReadAllLines(c.bytes, c.max_length), c.lines);
  }
}

// The lines of import texts end with CR LF, LF or a CR alone, and are counted
// as NextLine steps over them: a last line needs no line end.
TEST(TextReaderTest, CountsLinesOfAnyEnd) {
  const std::string long_line(kTextTransferBytes - 1, 'x');
  struct Case {
    std::string bytes;
    int64_t lines;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 1},
      {"a\n", 1},
      {"a\r", 1},
      {"a\r\nb", 2},
      {"\n\n\n", 3},
      {"\r\r", 2},
      {"a\rb\r\nc\n", 3},
      {long_line + "\r\n", 1},       // CR LF split between two reads
      {long_line + "y\n" + "z", 2},  // the LF the last byte of a read
      {long_line + "\r\n\r\nw", 3},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    TextReader reader(std::make_unique<MemoryFile>(&c.bytes));
    EXPECT_EQ(reader.CountLinesOfAnyEnd(), c.lines);
    EXPECT_TRUE(reader.AtEnd());
  }
}

// A field ends at its separator, which is dropped, or at its line's end,
// which NextLine steps over whichever of the three it is; only max_length
// bytes are kept.
TEST(TextReaderTest, ReadsFieldsOfLinesOfAnyEndAcrossChunks) {
  using Fields = std::vector<std::string>;
  const std::string long_line(kTextTransferBytes - 3, 'x');
  const std::string long_field(kTextTransferBytes + 10, 'f');
  std::string bytes = "ab\tc\r\nd\t\t" + long_field + "\tlast\rone\n" + long_line + "\tz\r\nw";
  TextReader reader(std::make_unique<MemoryFile>(&bytes));
  std::vector<Fields> lines;
  while (!reader.AtEnd()) {
    Fields fields;
    std::string field;
    while (reader.ReadLineField('\t', &field, 300)) fields.push_back(field);
    fields.push_back(field);
    lines.push_back(fields);
    reader.NextLine();
  }
  EXPECT_EQ(lines, (std::vector<Fields>{{"ab", "c"},
                                        {"d", "", std::string(300, 'f'), "last"},
                                        {"one"},
                                        {std::string(300, 'x'), "z"},
                                        {"w"}}));
  EXPECT_EQ(reader.status(), io::kOk);
}

TEST(TextReaderTest, CharactersComeAsTheyStandAndMixWithLines) {
  std::string bytes = "a\tb\r\nc\r\nrest";
  TextReader reader(std::make_unique<MemoryFile>(&bytes));
  std::string seen;
  char c;
  for (int i = 0; i < 5 && reader.ReadChar(&c); ++i) seen += c;
  EXPECT_EQ(seen, "a\tb\r\n");
  reader.SkipLine();  // skips "c" and its line end
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line, 255));
  EXPECT_EQ(line, "rest");
  EXPECT_FALSE(reader.ReadChar(&c));
  EXPECT_FALSE(reader.ReadLine(&line, 255));
  EXPECT_EQ(line, "");
}

TEST(TextReaderTest, ReadFailureEndsTheTextWithItsClass) {
  std::string bytes = "abc\r\n";
  TextReader reader(std::make_unique<MemoryFile>(&bytes, io::kReadError));
  std::string line;
  EXPECT_FALSE(reader.ReadLine(&line, 255));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.status(), io::kReadError);
  EXPECT_EQ(reader.Close(), io::kReadError);
}

TEST(TextWriterTest, EndsLinesWithCrLf) {
  std::string bytes;
  TextWriter writer(std::make_unique<MemoryFile>(&bytes));
  writer.WriteLine("Display Type:3");
  writer.Write("a\tb");
  writer.WriteLine("");
  const std::string big(5000, 'z');
  writer.WriteLine(big);
  EXPECT_EQ(writer.Close(), io::kOk);
  EXPECT_EQ(bytes, "Display Type:3\r\na\tb\r\n" + big + "\r\n");
}

TEST(TextWriterTest, ReportsAFullDisk) {
  std::string bytes;
  TextWriter writer(std::make_unique<MemoryFile>(&bytes, io::kWriteError));
  writer.WriteLine("Display Type:3");
  EXPECT_EQ(writer.Flush(), io::kWriteError);
  writer.WriteLine("more");
  EXPECT_EQ(writer.status(), io::kWriteError);
  EXPECT_EQ(writer.Close(), io::kWriteError);
  EXPECT_EQ(bytes, "");
}

}  // namespace
}  // namespace kv
