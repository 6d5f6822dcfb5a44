/*
 * Moves text between block files and callers through a string buffer, one large chunk at a time.
 * The reader's methods take their bytes from the buffer after calling Fill, which loads the next
 * chunk once next_ has reached the buffer's end, so a line or field may span chunks. The writer
 * gathers text and passes it on when a chunk is full or at Flush, Sync or Close. Once status_
 * holds a failure, neither transfers any more data. The functions at the end open a file in the
 * wanted mode and wrap it.
 */
#include "platform/text_files.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kv {

namespace {
constexpr size_t kChunk = kTextTransferBytes;

// Appends length bytes from start to text, as many as keep it within
// max_length.
void AppendCut(std::string* text, const char* start, size_t length, size_t max_length) {
  // The size test also keeps the unsigned subtraction from wrapping. With 8 characters held, a
  // limit of 10 and 5 more offered, 2 are added; a limit of 0 keeps nothing.
  if (text->size() < max_length) text->append(start, std::min(length, max_length - text->size()));
}
}  // namespace

TextReader::TextReader(std::unique_ptr<BlockFile> file) : file_(std::move(file)) {
  if (!file_) {
    status_ = io::kNotOpen;
    return;
  }
  status_ = file_->Size(&size_);
  if (status_ != io::kOk) size_ = 0;
}

TextReader::~TextReader() { Close(); }

// True means buffer_[next_] is a valid unread byte. The buffer is replaced only when used up, so
// pointers into it do not outlive the next call that loads. A file of 600000 bytes arrives as
// 262144, 262144 and 75712 bytes.
bool TextReader::Fill() {
  if (next_ < buffer_.size()) return true;
  if (status_ != io::kOk || offset_ >= size_) return false;
  size_t length = static_cast<size_t>(std::min<int64_t>(size_ - offset_, kChunk));
  buffer_.resize(length);
  next_ = 0;
  status_ = file_->ReadAt(offset_, buffer_.data(), length);
  if (status_ != io::kOk) {
    // Bytes of a failed read must not be delivered; with the buffer empty and status_ set, each
    // later Fill answers false.
    buffer_.clear();
    return false;
  }
  offset_ += static_cast<int64_t>(length);
  return true;
}

bool TextReader::AtEnd() { return !Fill(); }

bool TextReader::ReadChar(char* c) {
  if (!Fill()) return false;
  *c = buffer_[next_++];
  return true;
}

bool TextReader::ReadLine(std::string* line, size_t max_length) {
  line->clear();
  if (!Fill()) return false;
  // The line is read up to its LF; a CR just before it is part of the line
  // end, any other CR part of the line.
  bool cr_held = false;  // a CR at the end of what was kept so far, not kept
  while (Fill()) {
    const char* start = buffer_.data() + next_;
    const size_t available = buffer_.size() - next_;
    const void* lf = std::memchr(start, '\n', available);
    const size_t length =
        lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - start) : available;
    if (length > 0) {
      // More bytes follow the held CR before any LF, so it was data and goes back in. If the
      // chunks are "ab\r" and "\n", length is 0 here and the line is "ab"; if they are "ab\r" and
      // "cd\n", it is "ab\rcd".
      if (cr_held) AppendCut(line, "\r", 1, max_length);
      cr_held = start[length - 1] == '\r';
      AppendCut(line, start, length - (cr_held ? 1 : 0), max_length);
    }
    next_ += length;
    if (lf != nullptr) {
      ++next_;
      return true;
    }
  }
  // The file ended, or a read failed, without an LF, so the held CR belongs to the line. The
  // answer is still true; status() tells the two cases apart.
  if (cr_held) AppendCut(line, "\r", 1, max_length);
  return true;
}

bool TextReader::AtLineEnd() {
  return Fill() && (buffer_[next_] == '\r' || buffer_[next_] == '\n');
}

bool TextReader::ReadUpTo(int separator, std::string* text, size_t max_length) {
  text->clear();
  while (Fill()) {
    const char* start = buffer_.data() + next_;
    const size_t available = buffer_.size() - next_;
    size_t length = 0;
    for (; length < available; ++length) {
      // Unsigned, so that bytes from 0x80 up compare equal to the separator, and none can equal
      // the -1 that stands for no separator.
      const auto c = static_cast<unsigned char>(start[length]);
      if (c == '\r' || c == '\n' || c == separator) break;
    }
    AppendCut(text, start, length, max_length);
    next_ += length;
    if (length < available) {
      // The line's end is left where it stands; the separator is taken.
      if (static_cast<unsigned char>(start[length]) != separator) return false;
      ++next_;
      return true;
    }
  }
  return false;
}

bool TextReader::ReadLineField(char separator, std::string* text, size_t max_length) {
  return ReadUpTo(static_cast<unsigned char>(separator), text, max_length);
}

void TextReader::ReadRestOfLine(std::string* text, size_t max_length) {
  ReadUpTo(-1, text, max_length);
}

void TextReader::NextLine() {
  std::string ignored;
  ReadUpTo(-1, &ignored, 0);
  if (!Fill()) return;
  const char c = buffer_[next_++];
  // Fill is called again because the LF of a CR LF pair may be the first byte of the next chunk.
  if (c == '\r' && Fill() && buffer_[next_] == '\n') ++next_;
}

void TextReader::SkipLine() {
  std::string ignored;
  ReadLine(&ignored, 0);
}

// Both flags live outside the chunk loop, so a CR LF split between chunks counts once. "a\r\nb\rc"
// gives 3: one for each CR, none for the LF, one for the unfinished "c".
int64_t TextReader::CountLinesOfAnyEnd() {
  int64_t lines = 0;
  bool in_line = false;   // bytes read after the last line end
  bool after_cr = false;  // the last byte was a CR: an LF now is the same line end
  while (Fill()) {
    for (size_t i = next_; i < buffer_.size(); ++i) {
      const char c = buffer_[i];
      if (c == '\n') {
        if (!after_cr) ++lines;
        after_cr = in_line = false;
      } else if (c == '\r') {
        ++lines;
        after_cr = true;
        in_line = false;
      } else {
        after_cr = false;
        in_line = true;
      }
    }
    next_ = buffer_.size();
  }
  return lines + (in_line ? 1 : 0);
}

int TextReader::Close() {
  if (file_) {
    int rc = file_->Close();
    file_.reset();
    // An earlier read failure outranks the result of closing. With file_ released, a second Close
    // just answers the same status.
    if (status_ == io::kOk) status_ = rc;
  }
  return status_;
}

TextWriter::TextWriter(std::unique_ptr<BlockFile> file, int64_t start)
    : file_(std::move(file)), offset_(start) {
  if (!file_) status_ = io::kNotOpen;
}

TextWriter::~TextWriter() { Discard(); }

void TextWriter::Write(std::string_view text) {
  if (status_ != io::kOk) return;
  buffer_ += text;
  // The whole buffer goes out in one write, which may therefore be longer than kChunk.
  if (buffer_.size() >= kChunk) Flush();
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

int TextWriter::Flush() {
  if (status_ == io::kOk && !buffer_.empty()) {
    status_ = file_->WriteAt(offset_, buffer_.data(), buffer_.size());
    if (status_ == io::kOk) offset_ += static_cast<int64_t>(buffer_.size());
  }
  // Cleared after a failure too: status_ prevents another attempt, so the text would never be
  // written.
  buffer_.clear();
  return status_;
}

int TextWriter::Sync() {
  if (Flush() == io::kOk && file_) status_ = file_->Sync();
  return status_;
}

int TextWriter::Close() {
  if (file_) {
    if (Flush() != io::kOk) {
      // Closing would put an incomplete replacement in place.
      Discard();
      return status_;
    }
    int rc = file_->Close();
    file_.reset();
    if (status_ == io::kOk) status_ = rc;
  }
  return status_;
}

void TextWriter::Discard() {
  buffer_.clear();
  file_.reset();
}

int OpenTextFile(FileSystem& files, std::string_view dos_name,
                 std::unique_ptr<TextReader>* reader) {
  std::unique_ptr<BlockFile> file;
  int rc = files.OpenFile(dos_name, OpenMode::kReadThroughLink, &file);
  if (rc != io::kOk) return rc;
  auto opened = std::make_unique<TextReader>(std::move(file));
  rc = opened->status();  // the size of the file is taken at once
  if (rc == io::kOk) *reader = std::move(opened);
  return rc;
}

int CreateTextFile(FileSystem& files, std::string_view dos_name,
                   std::unique_ptr<TextWriter>* writer) {
  std::unique_ptr<BlockFile> file;
  int rc = files.CreateFile(dos_name, &file);
  if (rc != io::kOk) return rc;
  *writer = std::make_unique<TextWriter>(std::move(file));
  return io::kOk;
}

int AppendTextFile(FileSystem& files, std::string_view dos_name,
                   std::unique_ptr<TextWriter>* writer) {
  std::unique_ptr<BlockFile> file;
  int rc = files.OpenFile(dos_name, OpenMode::kReadWrite, &file);
  // Only a missing file is created. CreateFile empties an existing one, so any other failure to
  // open must be returned instead.
  if (rc == io::kNotFound) rc = files.CreateFile(dos_name, &file);
  if (rc != io::kOk) return rc;
  int64_t size = 0;
  rc = file->Size(&size);
  if (rc != io::kOk) return rc;
  *writer = std::make_unique<TextWriter>(std::move(file), size);
  return io::kOk;
}

int ReplaceTextFile(FileSystem& files, std::string_view dos_name,
                    std::unique_ptr<TextWriter>* writer) {
  std::unique_ptr<BlockFile> file;
  int rc = files.CreateReplacement(dos_name, &file);
  if (rc != io::kOk) return rc;
  *writer = std::make_unique<TextWriter>(std::move(file));
  return io::kOk;
}

}  // namespace kv
