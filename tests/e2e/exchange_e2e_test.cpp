// The Utility commands in the real programs, on a demo file set built by the
// companion tool as the run script builds it: Rebuild and Export from the
// menus in a real terminal, then the tool's check of what they left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tmux_session.hpp"

namespace kv::e2e {
namespace {

namespace fs = std::filesystem;

struct Edition {
  const char* program;
  const char* data_ext;
  const char* sci_ext;
  const char* com_ext;
};

constexpr Edition kEditions[] = {{"kvw", ".DAT", ".SIX", ".CIX"}, {"kvg", ".DHT", ".SHX", ".CHX"}};

size_t LineCount(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class ExchangeProgramTest : public ::testing::TestWithParam<Edition> {
 protected:
  void SetUp() override { ASSERT_TRUE(TmuxInstalled()); }
  std::string Bin(const std::string& name) const { return std::string(KV_BIN_DIR) + "/" + name; }
  std::string Util() const { return Bin(std::string(GetParam().program) + "-util"); }
  std::string Demo() const {
    return std::string(KV_SOURCE_DIR) + "/data/" + GetParam().program + "-demo.txt";
  }
};

TEST_P(ExchangeProgramTest, RebuildAndExportTheDemoSetFromTheMenus) {
  const std::string command = "sh -c \"'" + Util() + "' import '" + Demo() +
                              "' DEMO >/dev/null && exec '" + Bin(GetParam().program) + "'\"";
  TmuxSession session(command);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Version number")) << session.Capture();
  const fs::path dir = session.Dir();
  ASSERT_TRUE(fs::exists(dir / (std::string("DEMO") + GetParam().data_ext)));
  fs::remove(dir / "DEMO.txt");

  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("F6-Rebuild")) << session.Capture();
  session.SendKeys({"F6"});
  ASSERT_TRUE(session.WaitFor("File to rebuild")) << session.Capture();
  EXPECT_NE(session.Capture().find("DEMO"), std::string::npos) << "the listing shows the set";
  session.SendText("demo");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitGone("File to rebuild")) << session.Capture();

  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("F5-Export")) << session.Capture();
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("File to Export")) << session.Capture();
  session.SendText("demo");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("Make a selection (C,F,N,A)")) << session.Capture();
  session.SendKeys({"c"});
  ASSERT_TRUE(session.WaitGone("Make a selection")) << session.Capture();

  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("F7-Quit")) << session.Capture();
  session.SendKeys({"F7"});
  const auto exit_line = session.WaitForExit();
  ASSERT_TRUE(exit_line.has_value()) << session.Capture();
  EXPECT_EQ(*exit_line, "EXIT:0 STTY:same");

  EXPECT_EQ(LineCount(dir / "DEMO.txt"), LineCount(Demo()));
  const CommandResult check = RunCommand({Util(), "check", (dir / "DEMO").string()});
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output, (dir / "DEMO").string() + ": sound\n");
}

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Import and Merge typed in the real terminal make the same files as the
// companion tool makes from the same text and sets.
TEST_P(ExchangeProgramTest, ImportAndMergeFromTheMenusMakeTheToolsFiles) {
  const std::string command = "sh -c \"'" + Util() + "' import '" + Demo() +
                              "' DEMO >/dev/null && cp '" + Demo() + "' PLANTS.TXT && exec '" +
                              Bin(GetParam().program) + "'\"";
  TmuxSession session(command);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("Version number")) << session.Capture();
  const fs::path dir = session.Dir();

  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("F4-Import")) << session.Capture();
  session.SendKeys({"F4"});
  ASSERT_TRUE(session.WaitFor("New file to import into")) << session.Capture();
  session.SendText("imp");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("File to import from")) << session.Capture();
  EXPECT_NE(session.Capture().find("PLANTS"), std::string::npos) << "the listing shows the text";
  session.SendText("plants");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitGone("File to import from")) << session.Capture();
  // The import's progress window may come and go between two looks at the
  // pane; its end shows as the Utility menu below, which opens only once the
  // import is over (F5 waits in the terminal until the main loop reads it).

  // Every plant of the import is already in DEMO: all of them are duplicates.
  session.SendKeys({"F5"});
  ASSERT_TRUE(session.WaitFor("F3-Merge")) << session.Capture();
  session.SendKeys({"F3"});
  ASSERT_TRUE(session.WaitFor("New file to merge into")) << session.Capture();
  session.SendText("mrg");
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("to merge from")) << session.Capture();
  session.SendText("demo");
  session.SendKeys({"Enter"});
  // The prompt asks again for each further old set, until Esc.
  session.SendText("imp");
  session.SendKeys({"Enter"});
  session.SendKeys({"Escape"});
  const std::string plants = std::to_string(LineCount(Demo()));
  ASSERT_TRUE(session.WaitFor(plants + " duplicates")) << session.Capture();
  session.SendKeys({"Enter"});
  // Then where they were saved first.
  ASSERT_TRUE(session.WaitFor("MRG.DUP")) << session.Capture();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitGone("MRG.DUP")) << session.Capture();

  session.SendKeys({"F2"});
  ASSERT_TRUE(session.WaitFor("F7-Quit")) << session.Capture();
  session.SendKeys({"F7"});
  const auto exit_line = session.WaitForExit();
  ASSERT_TRUE(exit_line.has_value()) << session.Capture();
  EXPECT_EQ(*exit_line, "EXIT:0 STTY:same");

  const std::vector<std::string> exts = {GetParam().data_ext, GetParam().sci_ext,
                                         GetParam().com_ext};
  ASSERT_EQ(
      RunCommand({Util(), "import", (dir / "PLANTS.TXT").string(), (dir / "TIMP").string()}).status,
      0);
  const CommandResult merged = RunCommand(
      {Util(), "merge", (dir / "TMRG").string(), (dir / "DEMO").string(), (dir / "IMP").string()});
  EXPECT_NE(merged.output.find(plants + " duplicates"), std::string::npos) << merged.output;
  // The same files, byte for byte: unused item slots are written as zeros, so
  // what a page buffer held before in this run does not show.
  for (const std::string& ext : exts) {
    EXPECT_TRUE(FileBytes(dir / ("IMP" + ext)) == FileBytes(dir / ("TIMP" + ext))) << ext;
    EXPECT_TRUE(FileBytes(dir / ("MRG" + ext)) == FileBytes(dir / ("TMRG" + ext))) << ext;
  }
  for (const char* set : {"MRG", "TMRG"})
    ASSERT_EQ(RunCommand({Util(), "export", (dir / set).string(), "--form", "names"}).status, 0);
  EXPECT_EQ(FileBytes(dir / "MRG.txt"), FileBytes(dir / "TMRG.txt"));
  EXPECT_EQ(LineCount(dir / "MRG.txt"), LineCount(Demo()));
  for (const char* set : {"IMP", "MRG"}) {
    const CommandResult check = RunCommand({Util(), "check", (dir / set).string()});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, (dir / set).string() + ": sound\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, ExchangeProgramTest, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace kv::e2e
