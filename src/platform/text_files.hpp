// Text files over the block file layer: the defaults file, import and export
// texts.
//
// A TextReader delivers the bytes of a file one by one exactly as they stand
// (carriage returns and line feeds included) or line by line; a line ends
// with CR LF or with LF alone, and a last line without a line end is a line
// too. For texts made elsewhere (import texts), whose lines may also end with
// a CR alone, it reads the fields of a line and steps from line to line with
// all three line ends. Every byte value is data, so a damaged or binary file reads as lines
// of odd characters, never as an error. A TextWriter ends every line with
// CR LF. Both keep the first failure as an io:: class and do nothing more
// after it. A text written as a replacement (ReplaceTextFile) takes the place
// of the old file only when it is closed complete: after a failure, or
// dropped before Close, it leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace kv {

// Bytes moved by one read or write of a text file: whole import and export
// texts pass through, so each transfer is large.
inline constexpr size_t kTextTransferBytes = 256 * 1024;

class TextReader {
 public:
  // Reads the file from its start. The reader owns the file.
  explicit TextReader(std::unique_ptr<BlockFile> file);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // True when no byte is left, or a read has failed.
  bool AtEnd();
  // The next byte; false at the end.
  bool ReadChar(char* c);
  // The rest of the current line without its line end, cut to max_length
  // characters; the rest of a longer line is skipped, and the line end is
  // consumed. False, with line empty, when the file is already at its end.
  bool ReadLine(std::string* line, size_t max_length);
  // Skips the rest of the current line and its line end.
  void SkipLine();

  // Lines that end with CR LF, LF or a CR alone:
  // Whether the next byte ends a line (and the file is not at its end).
  bool AtLineEnd();
  // The bytes of the current line up to the next byte equal to separator,
  // which is consumed and not kept, cut to max_length (the rest is skipped).
  // True when the separator ended them; false when the line's end did, which
  // is left for NextLine, or the file's end.
  bool ReadLineField(char separator, std::string* text, size_t max_length);
  // The rest of the current line, its line end left for NextLine.
  void ReadRestOfLine(std::string* text, size_t max_length);
  // Skips the rest of the current line and its line end.
  void NextLine();
  // The lines from here to the end of the file, counted as NextLine steps
  // over them; the reader is then at its end.
  int64_t CountLinesOfAnyEnd();

  // io::kOk, or the class of the first failure.
  int status() const { return status_; }
  // Closes the file; answers the first failure of reading or closing.
  int Close();

 private:
  bool Fill();
  // ReadLineField with a separator byte, or -1 for none.
  bool ReadUpTo(int separator, std::string* text, size_t max_length);

  std::unique_ptr<BlockFile> file_;
  int64_t size_ = 0;
  int64_t offset_ = 0;  // of the first byte after the buffer
  std::string buffer_;
  size_t next_ = 0;
  int status_ = io::kOk;
};

class TextWriter {
 public:
  // Writes the file from byte start on (normally 0: a file just created, or
  // a replacement). The writer owns the file.
  explicit TextWriter(std::unique_ptr<BlockFile> file, int64_t start = 0);
  // A writer dropped before Close is abandoned: Discard.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Write(std::string_view text);
  // The text followed by CR LF.
  void WriteLine(std::string_view text);
  // Hands the buffered text to the file; answers status().
  int Flush();
  // Flush, then makes everything written durable (BlockFile::Sync), for a
  // text written in place that must outlast a power cut; answers status().
  int Sync();

  // io::kOk, or the class of the first failure (a full disk is
  // io::kWriteError).
  int status() const { return status_; }
  // Flushes and closes; answers the first failure of writing or closing.
  // After a failure the file is not closed but dropped, as by Discard.
  int Close();
  // Lets the file go without writing what is held: a replacement is
  // removed, leaving the old file as it was; a file created in place keeps
  // what reached it.
  void Discard();

 private:
  std::unique_ptr<BlockFile> file_;
  int64_t offset_ = 0;
  std::string buffer_;
  int status_ = io::kOk;
};

// Opens an existing file read-only as text (through a symbolic link too:
// texts to read are the user's to name). Answers the io:: class of the open;
// on success *reader holds the reader.
int OpenTextFile(FileSystem& files, std::string_view dos_name, std::unique_ptr<TextReader>* reader);

// Creates the file, or empties an existing one, for writing text.
int CreateTextFile(FileSystem& files, std::string_view dos_name,
                   std::unique_ptr<TextWriter>* writer);

// Opens the file for writing text after what it holds already, or creates it
// when there is none.
int AppendTextFile(FileSystem& files, std::string_view dos_name,
                   std::unique_ptr<TextWriter>* writer);

// Starts a text that is to replace the file of that name, or to be made
// under it (FileSystem::CreateReplacement): the old file stays as it was
// until the writer's Close puts the complete text in its place.
int ReplaceTextFile(FileSystem& files, std::string_view dos_name,
                    std::unique_ptr<TextWriter>* writer);

}  // namespace kv
