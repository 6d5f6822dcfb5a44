// A run of records read at once, as whole-file passes read the data file.
#include <gtest/gtest.h>

#include "store/data_file.hpp"
#include "store_test_support.hpp"

namespace kv {
namespace {

using store_test::EngineTest;
using store_test::Report;
using store_test::RunToHalt;

constexpr int16_t kLength = 20;

class ReadRecordsTest : public EngineTest {};

TEST_F(ReadRecordsTest, ARunIsTheRecordsOneAfterAnother) {
  DataFile f;
  CreateDataFile(f, Name("RUN.DAT"), kLength);
  ASSERT_TRUE(LastOpOK);
  for (uint8_t fill = 1; fill <= 5; ++fill) {
    std::vector<uint8_t> record(kLength, fill);
    record[0] = record[1] = 0;
    int16_t n = 0;
    StoreNewRecord(f, n, record);
  }
  std::vector<uint8_t> run(3 * kLength);
  ReadRecords(f, 2, 3, run);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run[static_cast<size_t>(i * kLength)], 0);
    EXPECT_EQ(run[static_cast<size_t>(i * kLength + kLength - 1)], 2 + i) << i;
  }
  // A run past the last record stops the program as a read past the end
  // does, naming the first record that is not there.
  TheScreen().GotoXY(1, 3);
  const auto halt = RunToHalt([&] { ReadRecords(f, 4, 3, run); });
  EXPECT_TRUE(halt.halted);
  EXPECT_EQ(halt.report, Report(153, Name("RUN.DAT"), 6));
  f.file.reset();
}

}  // namespace
}  // namespace kv
