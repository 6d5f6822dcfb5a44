// A file set made on the real terminal outlives the program: New, Quit, a
// second start in the same directory, Open and Info, in both editions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_in_dir.hpp"

namespace kv::e2e {
namespace {

using FileSetE2eTest = ProgramInDirTest;

TEST_P(FileSetE2eTest, NewThenQuitThenOpenAgain) {
  const bool kvw = std::string(GetParam()) == "kvw";
  const std::string data_ext = kvw ? ".DAT" : ".DHT";
  {
    auto session = Start();
    session->SendKeys({"F2"});  // dismisses the introduction and opens File
    ASSERT_TRUE(session->WaitFor("F2-New")) << session->Capture();
    session->SendKeys({"F2"});
    ASSERT_TRUE(session->WaitFor("New file to create: (ESC to Cancel)")) << session->Capture();
    session->SendText("oaks");
    session->SendKeys({"Enter"});
    ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();
    Quit(*session);
  }
  for (const std::string& ext :
       {data_ext, std::string(kvw ? ".SIX" : ".SHX"), std::string(kvw ? ".CIX" : ".CHX")})
    EXPECT_TRUE(std::filesystem::exists(work_ / ("OAKS" + ext))) << ext;

  auto session = Start();
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("F3-Open")) << session->Capture();
  session->SendKeys({"F3"});
  ASSERT_TRUE(session->WaitFor("File to open: (ESC to Cancel)")) << session->Capture();
  EXPECT_NE(session->Capture().find("    OAKS"), std::string::npos) << session->Capture();
  session->SendText("oaks");
  session->SendKeys({"Enter"});
  // Info is offered only with a set open.
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("F6-Info")) << session->Capture();
  session->SendKeys({"F6"});
  ASSERT_TRUE(session->WaitFor("Press any key to continue")) << session->Capture();
  const std::string info = session->Capture();
  EXPECT_NE(info.find("File currently opened: OAKS"), std::string::npos) << info;
  EXPECT_NE(info.find("Total number of records in the file:     0"), std::string::npos) << info;
  session->SendKeys({"Space"});
  ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();
  Quit(*session);
}

INSTANTIATE_TEST_SUITE_P(Editions, FileSetE2eTest, ::testing::Values("kvw", "kvg"));

}  // namespace
}  // namespace kv::e2e
