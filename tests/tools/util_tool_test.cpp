// The companion tool: its commands, messages and exit status.
#include "tools/util_tool.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "exchange/exchange_test_support.hpp"
#include "exchange/export_file.hpp"
#include "exchange/set_check.hpp"
#include "plants/file_set.hpp"

namespace kv::exchange_test {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class UtilToolTest : public ExchangeTest {
 protected:
  Outcome Run(std::vector<std::string> args, bool bar = false) {
    std::ostringstream out, err;
    const int status = RunUtil(args, out, err, bar);
    return {status, out.str(), err.str()};
  }
  void WritePlants(const std::string& file, int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n)
      text += ExportLine(NumberedPlant(n), ExportForm::kCoded) + "\r\n";
    WriteText(file, text);
  }
};

TEST_F(UtilToolTest, HelpAndCommandLinesThatCannotBeRead) {
  Outcome o = Run({"--help"});
  EXPECT_EQ(o.status, 0);
  for (const char* part : {"import TEXT SET", "export SET [--form FORM]", "merge NEW OLD...",
                           "rebuild SET", "info SET", "check SET", "Exit status"})
    EXPECT_NE(o.out.find(part), std::string::npos) << part;
  EXPECT_EQ(o.out.substr(0, 15), "usage: " + UtilName());
  EXPECT_EQ(Run({"export", "X", "--help"}).status, 0);
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{},
                                             {"frobnicate"},
                                             {"import", "only-one"},
                                             {"export"},
                                             {"export", "X", "--form", "bold"},
                                             {"export", "X", "--form"},
                                             {"export", "X", "Y"},
                                             {"merge", "NEW"},
                                             {"rebuild"},
                                             {"check", "A", "B"}}) {
    o = Run(bad);
    EXPECT_EQ(o.status, kUtilUsage) << ::testing::PrintToString(bad);
    EXPECT_NE(o.err.find("usage:"), std::string::npos);
  }
}

TEST_F(UtilToolTest, ImportCheckExportInfoAndRebuild) {
  WritePlants("IN.TXT", 1, 25);
  Outcome o = Run({"import", Name("IN.TXT"), Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("25 plants read"), std::string::npos) << o.out;
  EXPECT_EQ(o.err, "");

  o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(o.out, Name("SET") + ": sound\n");

  // The set may be named with its data extension too.
  o = Run({"export", Name("SET") + std::string(edition::DataExt), "--form", "names"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, Name("SET") + ".txt: 25 plants written\n");
  o = Run({"export", "--form=full", Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(ReadText("SET.txt").find("No Choice"), std::string::npos);
  o = Run({"export", Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string coded = ReadText("SET.txt");

  o = Run({"info", Name("SET")});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("Active records: 25\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("Inactive records: 0\n"), std::string::npos) << o.out;

  o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, Name("SET") + ": 25 plants filed\n");
  // The same import twice over the coded export gives the same text back.
  o = Run({"import", Name("SET.txt"), Name("AGAIN")});
  EXPECT_EQ(o.status, 0) << o.err;
  ASSERT_EQ(Run({"export", Name("AGAIN")}).status, 0);
  EXPECT_EQ(ReadText("AGAIN.txt"), coded);
}

TEST_F(UtilToolTest, FailuresSayWhatWentWrongAndExitWithOne) {
  WritePlants("IN.TXT", 1, 3);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  const std::vector<uint8_t> data = FileBytes(DatFile("SET"));
  // An existing set is never replaced.
  Outcome o = Run({"import", Name("IN.TXT"), Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("File set already exist."), std::string::npos) << o.err;
  EXPECT_EQ(FileBytes(DatFile("SET")), data);
  EXPECT_EQ(Run({"merge", Name("SET"), Name("SET")}).status, 1);

  o = Run({"rebuild", Name("NONE")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("Sorry, error detected in opening Data File."), std::string::npos);
  EXPECT_EQ(Run({"export", Name("NONE")}).status, 1);
  EXPECT_EQ(Run({"info", Name("NONE")}).status, 1);

  o = Run({"import", Name("MISSING.TXT"), Name("EMPTY")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("Problems opening Import File."), std::string::npos) << o.err;

  WriteText("BAD.TXT",
            ExportLine(Plant("Acer", "rubrum", "Red Maple"), ExportForm::kNamesOnly) + "\tx\r\n");
  o = Run({"import", Name("BAD.TXT"), Name("BAD")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("Error in importing record: Acer rubrum"), std::string::npos) << o.err;

  o = Run({"merge", Name("BOTH"), Name("SET"), Name("NONE")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("Problems opening Data File."), std::string::npos) << o.err;
  EXPECT_NE(o.out.find("3 plants copied from 1 set"), std::string::npos) << o.out;
}

TEST_F(UtilToolTest, DuplicatesAreReportedButAreNoFailure) {
  WritePlants("A.TXT", 1, 4);
  WritePlants("B.TXT", 3, 6);
  ASSERT_EQ(Run({"import", Name("A.TXT"), Name("A")}).status, 0);
  ASSERT_EQ(Run({"import", Name("B.TXT"), Name("B")}).status, 0);
  const Outcome o = Run({"merge", Name("AB"), Name("A"), Name("B")});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, UtilName() + ": 2 duplicates were found and deleted from the new datafile.\n");
  EXPECT_NE(o.out.find("8 plants copied from 2 sets; 6 plants filed, 2 duplicates removed"),
            std::string::npos)
      << o.out;
}

TEST_F(UtilToolTest, CheckListsEachProblemAndSuggestsTheRebuild) {
  WritePlants("IN.TXT", 1, 5);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  std::filesystem::remove(Name(ComFile("SET")));
  Outcome o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find(ComFile("SET") + ": not found"), std::string::npos) << o.out;
  EXPECT_NE(o.err.find("rebuild " + Name("SET")), std::string::npos) << o.err;
  ASSERT_EQ(Run({"rebuild", Name("SET")}).status, 0);
  EXPECT_EQ(Run({"check", Name("SET")}).status, 0);
}

TEST_F(UtilToolTest, CheckOfAMissingSetOffersNoRebuild) {
  Outcome o = Run({"check", Name("NONE")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no such file set"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("rebuild"), std::string::npos) << o.err;
}

// A set that a running program holds is no damage: no rebuild is offered.
TEST_F(UtilToolTest, CheckOfASetInUseSaysSoWithoutSuggestingTheRebuild) {
  WritePlants("IN.TXT", 1, 3);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  FileSet holder;
  ASSERT_EQ(OpenSetFiles(holder, Name("SET")), 0);
  Outcome o = Run({"check", Name("SET")});
  CloseSetFiles(holder);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find(DatFile("SET") + std::string(kFileHeldText)), std::string::npos) << o.out;
  EXPECT_EQ(o.err.find("rebuild"), std::string::npos) << o.err;
  EXPECT_EQ(Run({"check", Name("SET")}).status, 0);
}

TEST_F(UtilToolTest, AnEngineStopIsReportedWithItsCode) {
  WriteText(DatFile("SET"), "");  // a data file without even its header
  const Outcome o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("File engine I/O error 153"), std::string::npos) << o.err;
  LeavesDamage();
}

TEST_F(UtilToolTest, TheProgressBarIsDrawnOnlyWhenAsked) {
  WritePlants("IN.TXT", 1, 10);
  Outcome o = Run({"import", Name("IN.TXT"), Name("QUIET")});
  EXPECT_EQ(o.err, "");
  o = Run({"import", Name("IN.TXT"), Name("BAR")}, true);
  EXPECT_NE(o.err.find("\rPlease wait, importing records ["), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("] 100%\n"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace kv::exchange_test
