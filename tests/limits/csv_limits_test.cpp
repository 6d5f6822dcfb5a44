// The CSV form and find on the largest file set: the set comes back from
// its CSV export byte for byte, and find picks the plants that a plain walk
// over the generated plants picks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "limits_support.hpp"
#include "platform/halt.hpp"
#include "tools/util_tool.hpp"

namespace kv::limits_test {
namespace {

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CsvLimitsTest : public LimitsTest {
 protected:
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::ostringstream o, e;
    const int status = RunUtil(args, o, e, false);
    EXPECT_EQ(e.str(), "") << ::testing::PrintToString(args);
    if (out != nullptr) *out = o.str();
    return status;
  }
};

TEST_F(CsvLimitsTest, TheCsvExportImportsToTheSameDataFile) {
  const std::string big = Base("BIG").string();
  ASSERT_EQ(Run({"export", big, "--form", "csv"}), kExitOk);
  ASSERT_EQ(Run({"import", big + ".csv", Base("COPY").string()}), kExitOk);
  const std::string ext(edition::DataExt);
  EXPECT_TRUE(Bytes(Base("COPY").string() + ext) == Bytes(big + ext));
  ExpectSound("COPY");
}

TEST_F(CsvLimitsTest, FindPicksWhatAWalkOverThePlantsPicks) {
  // Hardiness zones 4 to 6, flower colour 1, 2 or 3, any class but 1.
  std::string expected;
  for (const PlantRec& p : LargePlants()) {
    const int zone = FieldCode(p, 18), flower = FieldCode(p, 13), cls = FieldCode(p, 4);
    if (zone >= 4 && zone <= 6 && flower >= 1 && flower <= 3 && cls != 1)
      expected += SciNameOf(p) + "\n";
  }
  ASSERT_FALSE(expected.empty());
  std::string out;
  EXPECT_EQ(Run({"find", Base("BIG").string(), "--where", "zone=4..6", "--where",
                 "flower color=1,2,3", "--where", "class!=1", "--format", "names"},
                &out),
            kExitOk);
  EXPECT_TRUE(out == expected) << out.size() << " bytes against " << expected.size();
}

}  // namespace
}  // namespace kv::limits_test
