/*
 * Tests the printers that append Send()'s bytes to a file, pipe or device, and the ones that need
 * no disk. The fixture tests mostly put a file, link, directory or pipe at Path() and compare
 * Ready() and the count from Send() with what is really there. Some keep one printer while the
 * object at the path changes, so its answers must follow the present state and not that of its
 * creation. The last two tests check the decoding of a port's status byte and the printer that
 * keeps its stream in memory.
 */
#include "platform/printer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/lpt_status.hpp"

namespace kv {
namespace {

using namespace std::string_literals;

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kvprinterXXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    if (reader_ >= 0) ::close(reader_);
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
    EXPECT_FALSE(error) << error.message();
  }

  std::string Path() const { return dir_ + "/LPT1.PRN"; }
  // Gives a drive letter followed by forward slashes, as in "C:/tmp/kvprinterAb12Cd/LPT1.PRN", so
  // the printer has to accept that mixed form.
  std::unique_ptr<Printer> Lpt() const { return MakeFilePrinter("C:" + dir_ + "/LPT1.PRN"); }
  std::string Printed() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists() const {
    struct stat st;
    return ::lstat(Path().c_str(), &st) == 0;
  }

  std::string dir_;
  // Reading end of the pipe, or -1 when none is open. TearDown closes whatever is left here, so a
  // test that closes it itself must set it back to -1.
  int reader_ = -1;
};

TEST_F(PrinterTest, ARegularFileTakesEveryByteAppended) {
  std::ofstream(Path(), std::ios::binary) << "old\r\n";
  auto printer = Lpt();
  EXPECT_TRUE(printer->Ready());
  // The s suffix keeps the length: 15 bytes, where a plain literal would end at the zero byte
  // after 13. The literal is split after each \x1b because E and F are hex digits and would be
  // read as part of the escape.
  const std::string bytes =
      "\x1b"
      "EQuercus\x1b"
      "F\r\n\0\x0c"s;
  EXPECT_EQ(printer->Send(bytes), bytes.size());
  EXPECT_EQ(printer->Send("x"), 1u);
  EXPECT_EQ(Printed(), "old\r\n" + bytes + "x");
}

// A device that takes nothing (a link to /dev/full stands for a printer
// file on a full disk) answers ready, as a device without a printer status
// does, and says that it took none of the bytes.
TEST_F(PrinterTest, ADeviceThatRefusesTheBytesSaysItTookNone) {
  // Each write to /dev/full fails with ENOSPC, although opening it succeeds.
  ASSERT_EQ(::symlink("/dev/full", Path().c_str()), 0);
  auto printer = Lpt();
  EXPECT_TRUE(printer->Ready());
  EXPECT_EQ(printer->Send("a page\r\n\x0c"), 0u);
}

TEST_F(PrinterTest, AMissingFileIsReadyAndMadeByTheFirstPrintout) {
  auto printer = Lpt();
  EXPECT_TRUE(printer->Ready());
  EXPECT_FALSE(Exists());  // asking does not make the file
  printer->Send("page\x0c");
  EXPECT_EQ(Printed(), "page\x0c");
}

TEST_F(PrinterTest, AMissingFileInAReadOnlyDirectoryIsNotReady) {
  if (::geteuid() == 0) GTEST_SKIP() << "every directory is writable for root";
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  // A missing file counts as ready only if it could be made, and mode 0555 forbids that. The mode
  // is restored afterwards so that TearDown can remove the directory.
  EXPECT_FALSE(Lpt()->Ready());
  ::chmod(dir_.c_str(), 0700);
}

TEST_F(PrinterTest, ADirectoryOrADanglingLinkIsNotReady) {
  ASSERT_EQ(::mkdir(Path().c_str(), 0755), 0);
  // The same printer is used again after the directory gives way to the link.
  auto printer = Lpt();
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->Send("lost"), 0u);
  ASSERT_EQ(::rmdir(Path().c_str()), 0);

  ASSERT_EQ(::symlink((dir_ + "/no-such-device").c_str(), Path().c_str()), 0);
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->Send("lost"), 0u);
  // A create that followed the link would have made its target.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/no-such-device"));
}

TEST_F(PrinterTest, ACharacterDeviceWithoutPrinterStatusIsReadyWhenItOpens) {
  ASSERT_EQ(::symlink("/dev/null", Path().c_str()), 0);
  auto printer = Lpt();
  EXPECT_TRUE(printer->Ready());
  // Ten characters and the two line end bytes, all counted as taken though the device discards
  // them.
  EXPECT_EQ(printer->Send("to nowhere\r\n"), 12u);
}

TEST_F(PrinterTest, ANamedPipeIsReadyWhileAReaderIsAttached) {
  ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
  auto printer = Lpt();
  EXPECT_FALSE(printer->Ready());  // no reader: answers at once
  EXPECT_EQ(printer->Send("nobody reads this"), 0u);

  // O_NONBLOCK lets the reading end open while no writer is there yet.
  reader_ = ::open(Path().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader_, 0);
  EXPECT_TRUE(printer->Ready());
  printer->Send("line 1\r\n");
  printer->Send("line 2\r\n\x0c");
  char buf[64];
  // The pipe holds both pieces, 8 and 9 bytes, until this single read, and 17 bytes fit the
  // buffer.
  ssize_t n = ::read(reader_, buf, sizeof buf);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "line 1\r\nline 2\r\n\x0c");

  ::close(reader_);
  // Keeps TearDown from closing the descriptor number a second time.
  reader_ = -1;
  EXPECT_FALSE(printer->Ready());
  EXPECT_EQ(printer->Send("the reader has gone"), 0u);  // neither hangs nor ends the program
  EXPECT_FALSE(printer->Ready());
}

TEST_F(PrinterTest, LptPrinterIsLpt1PrnInTheWorkingDirectory) {
  std::ofstream(dir_ + "/lpt1.prn", std::ios::binary) << "A";
  char old_dir[PATH_MAX];
  ASSERT_NE(::getcwd(old_dir, sizeof old_dir), nullptr);
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  auto printer = MakeLptPrinter();
  bool ready = printer->Ready();
  printer->Send("B");
  // Back to the old directory before any check, since the change affects the whole process.
  ASSERT_EQ(::chdir(old_dir), 0);
  EXPECT_TRUE(ready);
  std::ifstream in(dir_ + "/lpt1.prn", std::ios::binary);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "AB");  // the existing file, whatever the case of its name
  // Path() is the upper-case name, so no second file was made beside lpt1.prn.
  EXPECT_FALSE(Exists());
}

TEST(LineStatusTest, ReadyWhenSelectedNotBusyWithoutErrorWithPaper) {
  struct Case {
    int status;
    bool has_busy_line;
    bool ready;
  };
  const Case cases[] = {
      {0x98, true, true},    // not busy, selected, no error
      {0xD8, true, true},    // acknowledge does not matter
      {0x18, true, false},   // busy
      {0x18, false, true},   // a USB printer has no busy line
      {0xB8, true, false},   // paper out
      {0x88, true, false},   // off line
      {0x90, true, false},   // error
      {0x38, false, false},  // paper out on USB
      {0x00, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineStatusReady(c.status, c.has_busy_line), c.ready)
        << std::hex << c.status << " busy line " << c.has_busy_line;
}

TEST(MemoryPrinterTest, KeepsTheStreamAndGoesOffLine) {
  MemoryPrinter printer;
  EXPECT_TRUE(printer.Ready());
  EXPECT_EQ(printer.Send("a\r\n"), 3u);
  printer.SetOnLine(false);
  EXPECT_FALSE(printer.Ready());
  EXPECT_EQ(printer.Send("lost"), 0u);
  printer.SetOnLine(true);
  // The printer is still ready after "b" and goes off line after "c"; what is sent then is refused
  // and not kept.
  printer.GoOffLineAfter(2);
  printer.Send("b");
  EXPECT_TRUE(printer.Ready());
  printer.Send("c");
  EXPECT_FALSE(printer.Ready());
  printer.Send("lost");
  EXPECT_EQ(printer.Stream(), "a\r\nbc");

  // A full disk: ready all along, the bytes beyond the room refused.
  printer.SetOnLine(true);
  // Room for three bytes: "de" uses two, "fgh" gets only its "f" in and returns 1, and "i" gets 0.
  // A negative value lifts the limit.
  printer.TakeOnly(3);
  EXPECT_EQ(printer.Send("de"), 2u);
  EXPECT_EQ(printer.Send("fgh"), 1u);
  EXPECT_TRUE(printer.Ready());
  EXPECT_EQ(printer.Send("i"), 0u);
  printer.TakeOnly(-1);
  EXPECT_EQ(printer.Send("hi"), 2u);
  EXPECT_EQ(printer.Stream(), "a\r\nbcdefhi");
}

}  // namespace
}  // namespace kv
