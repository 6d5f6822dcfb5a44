// Printing through the whole program to the real printer file, LPT1.PRN of
// the working directory, made a link to /dev/full: a printer that answers
// ready and takes no byte, as LPT1.PRN on a full disk does. Every printout
// says so with alert 9 and asks whether to continue or quit; none is lost
// without a word.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "plants/plant_record.hpp"
#include "platform/printer.hpp"
#include "platform/services.hpp"
#include "support/session.hpp"

namespace kv {
namespace {

constexpr bool kKvw = edition::SciNameFieldCount == 2;
constexpr std::string_view kOpenOaks = "{Space}{F2}{F3}OAKS{Enter}";
constexpr std::string_view kQuit = "{F2}{F7}";

class PrinterSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::symlink("/dev/full", (session_.Dir() / "LPT1.PRN").c_str()), 0);
    printer_ = MakeLptPrinter();
    saved_ = Services().printer;
    Services().printer = printer_.get();
    FileSet fs;
    ASSERT_EQ(CreateSetFiles(fs, "OAKS"), 0);
    for (const char* species : {"alba", "rubra"}) {
      PlantRec rec{};
      if (kKvw) {
        SetFieldText(rec, 1, "Quercus");
        SetFieldText(rec, 2, species);
      } else {
        SetFieldText(rec, 1, std::string("Quercus ") + species);
      }
      rec.CommonName = std::string("Oak ") + species;
      StorePlant(fs, rec);
    }
    CloseSetFiles(fs);
  }
  void TearDown() override { Services().printer = saved_; }

  static std::string SciKeys() {
    return kKvw ? "Quercus{Enter}alba{Enter}" : "Quercus alba{Enter}";
  }
  static bool Shows(const SessionResult& r, std::string_view text) {
    return r.screen.find(text) != std::string::npos;
  }

  Session session_;
  std::unique_ptr<Printer> printer_;
  Printer* saved_ = nullptr;
};

TEST_F(PrinterSessionTest, PrintFileToAPrinterThatTakesNothingShowsAlert9UntilQuit) {
  const std::string print = std::string(kOpenOaks) + "{F2}{F5}C";
  SessionResult r = session_.RunUntilIdle(print);
  EXPECT_TRUE(Shows(r, "Alert Number: 9")) << r;
  EXPECT_TRUE(Shows(r, "Cannot detect printer.")) << r;
  r = session_.RunUntilIdle(print + " ");
  EXPECT_TRUE(Shows(r, "C)ontinue, Q)uit?")) << r;
  // C tries again, in vain; Q gives the printout up and the menu is back.
  r = session_.RunUntilIdle(print + " C");
  EXPECT_TRUE(Shows(r, "Alert Number: 9")) << r;
  r = session_.Run(print + " C Q" + std::string(kQuit));
  EXPECT_EQ(r.status, 0) << r;
}

TEST_F(PrinterSessionTest, APlantPrintedFromANameSearchShowsAlert9AndTheBrowseGoesOn) {
  const std::string print = std::string(kOpenOaks) + "{F4}{F2}" + SciKeys() + "p";
  SessionResult r = session_.RunUntilIdle(print);
  EXPECT_TRUE(Shows(r, "Alert Number: 9")) << r;
  r = session_.RunUntilIdle(print + " ");
  EXPECT_TRUE(Shows(r, "C)ontinue, Q)uit?")) << r;
  r = session_.RunUntilIdle(print + " q");
  EXPECT_TRUE(Shows(r, "Oak alba")) << "the browse stays on the plant" << r;
  r = session_.Run(print + " qqn" + std::string(kQuit));
  EXPECT_EQ(r.status, 0) << r;
}

}  // namespace
}  // namespace kv
