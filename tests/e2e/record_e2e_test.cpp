// A plant added on the real terminal is there after a restart: New, Record
// Add through the form and a choice list, Quit, a second start, Open, and
// Record Modify finding the plant by its scientific name, in both editions.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "program_in_dir.hpp"

namespace kv::e2e {
namespace {

using RecordE2eTest = ProgramInDirTest;

// Runs the program twice in the same work_ directory, so the second run can know the plant only
// from what the first left on disk. TearDown removes the directory after both runs.
TEST_P(RecordE2eTest, APlantAddedOnTheFormIsFoundAfterARestart) {
  {
    // The block destroys the first session object before the second Start.
    auto session = Start();
    session->SendKeys({"F2"});
    // Keys go out without any acknowledgement, so a wait for text of the next screen usually comes
    // before the next key.
    ASSERT_TRUE(session->WaitFor("F2-New")) << session->Capture();
    session->SendKeys({"F2"});
    ASSERT_TRUE(session->WaitFor("New file to create:")) << session->Capture();
    session->SendText("trees");
    session->SendKeys({"Enter"});
    ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();

    session->SendKeys({"F3"});
    ASSERT_TRUE(session->WaitFor("F2-Add")) << session->Capture();
    session->SendKeys({"F2"});
    ASSERT_TRUE(session->WaitFor("ESC to Cancel, Ctrl-Z to Finish")) << session->Capture();
    // KVW: genus, species, common name; KVG: scientific name, common name,
    // family. Then Class from its choice list by number.
    if (Kvw()) {
      // Genus and species are typed in the wrong case on purpose: the checks after the restart
      // expect "Acer", "rubrum" and "Red maple", so they also cover the program's own
      // capitalisation.
      session->SendText("acer");
      session->SendKeys({"Tab"});
      session->SendText("RUBRUM");
      session->SendKeys({"Tab"});
      session->SendText("red maple");
      session->SendKeys({"Tab"});
    } else {
      session->SendText("Acer rubrum");
      session->SendKeys({"Tab"});
      session->SendText("Red Maple");
      // The first Tab leaves the common name; the second passes over the family, which stays
      // empty, and reaches Class.
      session->SendKeys({"Tab", "Tab"});
    }
    ASSERT_TRUE(session->WaitFor("Choice by number:")) << session->Capture();
    // The same number picks a different class in each edition: "Tree" in KVW, "Herbaceous Orn." in
    // KVG, as checked below.
    session->SendText("1");
    session->SendKeys({"C-z"});
    ASSERT_TRUE(session->WaitFor("Is this correct (Y/N)")) << session->Capture();
    session->SendText("y");
    ASSERT_TRUE(session->WaitFor("Continue adding to list (Y/N)")) << session->Capture();
    session->SendText("n");
    ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();
    Quit(*session);
  }

  auto session = Start();
  session->SendKeys({"F2"});
  ASSERT_TRUE(session->WaitFor("F3-Open")) << session->Capture();
  session->SendKeys({"F3"});
  ASSERT_TRUE(session->WaitFor("File to open:")) << session->Capture();
  session->SendText("trees");
  session->SendKeys({"Enter"});
  // F3 follows Enter with no wait between them; the wait for "F3-Modify" covers both the opening
  // and the menu.
  session->SendKeys({"F3"});
  ASSERT_TRUE(session->WaitFor("F3-Modify")) << session->Capture();
  session->SendKeys({"F3"});
  ASSERT_TRUE(session->WaitFor("Modify Plant Record")) << session->Capture();
  if (Kvw()) {
    // Lower case here, though the record shows "Acer": the search has to match regardless of case.
    session->SendText("acer");
    session->SendKeys({"Enter"});
    session->SendText("rubrum");
    session->SendKeys({"Enter"});
  } else {
    session->SendText("acer rubrum");
    session->SendKeys({"Enter"});
  }
  ASSERT_TRUE(session->WaitFor("Modify this record (Y/N)")) << session->Capture();
  // One capture serves all the checks, so they judge the same screen.
  const std::string shown = session->Capture();
  if (Kvw()) {
    EXPECT_NE(shown.find("Genus: Acer"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rubrum"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Name: Red maple"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Class: Tree"), std::string::npos) << shown;
  } else {
    EXPECT_NE(shown.find("Acer rubrum"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Red Maple"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Class: Herbaceous Orn."), std::string::npos) << shown;
  }
  // Declines the change, then answers each prompt in turn back to the menu bar, where Quit's F2
  // opens the File menu.
  session->SendText("n");
  ASSERT_TRUE(session->WaitFor("N)ext Record, L)ast Record, Q)uit")) << session->Capture();
  session->SendText("q");
  ASSERT_TRUE(session->WaitFor("S)earch File, Q)uit Modify")) << session->Capture();
  session->SendText("q");
  ASSERT_TRUE(session->WaitFor("Continue modifying records in list (Y/N)")) << session->Capture();
  session->SendText("n");
  ASSERT_TRUE(session->WaitFor("F1-Help")) << session->Capture();
  Quit(*session);
}

// With no name generator given, GoogleTest numbers the cases: /0 is kvw, /1 is kvg.
INSTANTIATE_TEST_SUITE_P(Editions, RecordE2eTest, ::testing::Values("kvw", "kvg"));

}  // namespace
}  // namespace kv::e2e
