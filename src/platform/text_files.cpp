#include "platform/text_files.hpp"

#include <algorithm>
#include <utility>

namespace kv {

namespace {
constexpr size_t kChunk = 4096;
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

bool TextReader::Fill() {
  if (next_ < buffer_.size()) return true;
  if (status_ != io::kOk || offset_ >= size_) return false;
  size_t length = static_cast<size_t>(std::min<int64_t>(size_ - offset_, kChunk));
  buffer_.resize(length);
  next_ = 0;
  status_ = file_->ReadAt(offset_, buffer_.data(), length);
  if (status_ != io::kOk) {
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
  char c;
  while (ReadChar(&c)) {
    if (c == '\n') break;
    if (c == '\r' && Fill() && buffer_[next_] == '\n') {
      ++next_;
      break;
    }
    if (line->size() < max_length) *line += c;
  }
  return true;
}

bool TextReader::AtLineEnd() {
  return Fill() && (buffer_[next_] == '\r' || buffer_[next_] == '\n');
}

bool TextReader::ReadUpTo(int separator, std::string* text, size_t max_length) {
  text->clear();
  while (Fill()) {
    const char c = buffer_[next_];
    if (c == '\r' || c == '\n') return false;
    ++next_;
    if (static_cast<unsigned char>(c) == separator) return true;
    if (text->size() < max_length) *text += c;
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
  if (c == '\r' && Fill() && buffer_[next_] == '\n') ++next_;
}

void TextReader::SkipLine() {
  std::string ignored;
  ReadLine(&ignored, 0);
}

int TextReader::Close() {
  if (file_) {
    int rc = file_->Close();
    file_.reset();
    if (status_ == io::kOk) status_ = rc;
  }
  return status_;
}

TextWriter::TextWriter(std::unique_ptr<BlockFile> file, int64_t start)
    : file_(std::move(file)), offset_(start) {
  if (!file_) status_ = io::kNotOpen;
}

TextWriter::~TextWriter() { Close(); }

void TextWriter::Write(std::string_view text) {
  if (status_ != io::kOk) return;
  buffer_ += text;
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
  buffer_.clear();
  return status_;
}

int TextWriter::Close() {
  if (file_) {
    Flush();
    int rc = file_->Close();
    file_.reset();
    if (status_ == io::kOk) status_ = rc;
  }
  return status_;
}

int OpenTextFile(FileSystem& files, std::string_view dos_name,
                 std::unique_ptr<TextReader>* reader) {
  std::unique_ptr<BlockFile> file;
  int rc = files.OpenFile(dos_name, OpenMode::kReadOnly, &file);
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
  if (rc == io::kNotFound) rc = files.CreateFile(dos_name, &file);
  if (rc != io::kOk) return rc;
  int64_t size = 0;
  rc = file->Size(&size);
  if (rc != io::kOk) return rc;
  *writer = std::make_unique<TextWriter>(std::move(file), size);
  return io::kOk;
}

}  // namespace kv
