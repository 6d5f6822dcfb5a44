// The printer on LPT1: a byte stream and a ready test.
//
// LPT1 is the file LPT1.PRN in the working directory: every printout is
// appended to it byte for byte. Whoever wants paper makes LPT1.PRN a link to
// the printer device (for example /dev/usb/lp0) or a named pipe that a print
// spooler reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

class Printer {
 public:
  virtual ~Printer() = default;
  // True when the printer would take output now (selected, not busy, no error).
  virtual bool Ready() = 0;
  // Sends the bytes as they are: texts, control codes, CR LF, form feeds.
  // Answers how many of them, from the first, the printer took: all of
  // them, or fewer when it stopped taking them (a full disk under LPT1.PRN,
  // a device that refuses them, a reader that has gone). The rest are not
  // printed; sending them again goes on from there.
  virtual size_t Send(std::string_view bytes) = 0;
};

// LPT1: the file LPT1.PRN of the working directory.
std::unique_ptr<Printer> MakeLptPrinter();

// The same printer on another DOS name. Ready is:
//   a regular file, or no file yet: it can be opened for appending (created);
//   a character device: the line-printer status where the device reports
//     one (selected, not busy, no error, paper present), else it opens;
//   a named pipe: a reader is attached (the pipe is then held open, so that
//     the reader sees one stream until the program ends);
//   anything else (a directory, a dangling link): not ready.
std::unique_ptr<Printer> MakeFilePrinter(std::string_view dos_name);

// The test double: the stream in memory, a switch to take it off line, and
// a limit to the bytes it takes.
class MemoryPrinter final : public Printer {
 public:
  bool Ready() override { return on_line_; }
  // Bytes sent while off line are not taken.
  size_t Send(std::string_view bytes) override;

  void SetOnLine(bool on_line) { on_line_ = on_line; }
  // Goes off line after `sends` more calls of Send (those still print):
  // the printer that stops in the middle of a printout.
  void GoOffLineAfter(int sends);
  // Takes only so many more bytes and then none, while it still answers
  // ready: a printer file on a disk that fills up, a link to /dev/full. -1
  // takes every byte again.
  void TakeOnly(int64_t bytes) { room_ = bytes; }

  const std::string& Stream() const { return stream_; }
  void Clear() { stream_.clear(); }

 private:
  std::string stream_;
  bool on_line_ = true;
  int sends_left_ = -1;  // -1: stays as it is
  int64_t room_ = -1;    // bytes it still takes; -1 no limit
};

}  // namespace kv
