// The companion tool: its commands, messages and exit status.
#include "tools/util_tool.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>

#include "exchange/exchange_test_support.hpp"
#include "exchange/export_file.hpp"
#include "exchange/set_check.hpp"
#include "plants/file_set.hpp"
#include "tool_run.hpp"

namespace kv::exchange_test {
namespace {

// The fixture for the tool's tests. Run and WritePlants do the common steps, and the base class
// supplies the file helpers. A test writes a text file, imports it into a set and then gives that
// set to the command under test.
class UtilToolTest : public ExchangeTest {
 protected:
  // Passes on the arguments as they stand, without the program's name. The progress bar is off
  // unless asked for, which is why the tests can demand an empty error stream after a success.
  ToolRun Run(std::vector<std::string> args, bool bar = false) { return RunTool(args, bar); }
  // Writes one coded line, ended by CR and LF, for each number from the first to the last, both
  // included. The same number gives the same plant in each file, so ranges that overlap make
  // duplicates: 1 to 4 and 3 to 6 share plants 3 and 4.
  void WritePlants(const std::string& file, int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n)
      text += ExportLine(NumberedPlant(n), ExportForm::kCoded) + "\r\n";
    WriteText(file, text);
  }
};

TEST_F(UtilToolTest, HelpAndCommandLinesThatCannotBeRead) {
  ToolRun o = Run({"--help"});
  EXPECT_EQ(o.status, 0);
  for (const char* part : {"import TEXT SET", "export SET [--form FORM]", "merge NEW OLD...",
                           "rebuild SET", "info SET", "check SET", "Exit status"})
    EXPECT_NE(o.out.find(part), std::string::npos) << part;
  // "usage: " takes seven of the fifteen characters, so the comparison holds only while the tool's
  // name has eight.
  EXPECT_EQ(o.out.substr(0, 15), "usage: " + UtilName());
  // Help wins over the command before it: the export is not tried, although no set X was made.
  EXPECT_EQ(Run({"export", "X", "--help"}).status, 0);
  // Each line has one thing wrong: no command, an unknown one, too few names, an unknown form, a
  // form left out, or one name too many. They get the usage status, apart from the 1 of work that
  // failed, and the usage goes to the error stream.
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

// Takes one set of 25 plants through the commands in turn. The order matters: each step works on
// the files that the steps before it left behind.
TEST_F(UtilToolTest, ImportCheckExportInfoAndRebuild) {
  WritePlants("IN.TXT", 1, 25);
  ToolRun o = Run({"import", Name("IN.TXT"), Name("SET")});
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
  // SET.txt is there from the export before, so this export and the next pass --force. The form is
  // given here with an equals sign and ahead of the set's name, to show that the options may stand
  // anywhere and be written either way.
  o = Run({"export", "--form=full", Name("SET"), "--force"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(ReadText("SET.txt").find("No Choice"), std::string::npos);
  o = Run({"export", "--force", Name("SET")});
  EXPECT_EQ(o.status, 0) << o.err;
  // The last export named no form and so wrote the default, coded text. It is kept for the
  // comparison at the end.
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
  // No --force is needed here, since AGAIN.txt has not been written yet.
  ASSERT_EQ(Run({"export", Name("AGAIN")}).status, 0);
  EXPECT_EQ(ReadText("AGAIN.txt"), coded);
}

TEST_F(UtilToolTest, FailuresSayWhatWentWrongAndExitWithOne) {
  WritePlants("IN.TXT", 1, 3);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  // The bytes of the data file before the refused import. Comparing them afterwards shows that the
  // refusal left the contents alone, which the status by itself would not.
  const std::vector<uint8_t> data = FileBytes(DatFile("SET"));
  // An existing set is never replaced.
  ToolRun o = Run({"import", Name("IN.TXT"), Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("File set already exist."), std::string::npos) << o.err;
  EXPECT_EQ(FileBytes(DatFile("SET")), data);
  // SET is both the new set and the old one here, and the merge is refused.
  EXPECT_EQ(Run({"merge", Name("SET"), Name("SET")}).status, 1);

  o = Run({"rebuild", Name("NONE")});
  EXPECT_EQ(o.status, 1);
  // The whole message is compared: it gives the set as the user named it and also the data file
  // that was looked for.
  EXPECT_EQ(o.err, UtilName() + ": no such file set: " + Name("NONE") + " (there is no " +
                       Name(DatFile("NONE")) + ")\n");
  EXPECT_EQ(Run({"export", Name("NONE")}).status, 1);
  EXPECT_EQ(Run({"info", Name("NONE")}).status, 1);

  // A text file that is not there: nothing is made, and the import goes
  // through once the text is there.
  o = Run({"import", Name("MISSING.TXT"), Name("EMPTY")});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, UtilName() + ": no such file: " + Name("MISSING.TXT") + "\n");
  EXPECT_FALSE(Exists(DatFile("EMPTY")));
  WriteText("MISSING.TXT", "");
  EXPECT_EQ(Run({"import", Name("MISSING.TXT"), Name("EMPTY")}).status, 0);
  EXPECT_TRUE(Exists(DatFile("EMPTY")));

  // A names-only line with one more tab and an x after it cannot be imported. The report must name
  // the plant, so that the user can find the line in the text.
  WriteText("BAD.TXT",
            ExportLine(Plant("Acer", "rubrum", "Red Maple"), ExportForm::kNamesOnly) + "\tx\r\n");
  o = Run({"import", Name("BAD.TXT"), Name("BAD")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("Error in importing record: Acer rubrum"), std::string::npos) << o.err;

  // One old set that is not there: nothing is merged, no new set made.
  o = Run({"merge", Name("BOTH"), Name("SET"), Name("NONE")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no such file set: " + Name("NONE")), std::string::npos) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_FALSE(Exists(DatFile("BOTH")));
}

// Every argument is checked before any work, and what is wrong with it is
// said in a sentence; nothing is made or changed.
TEST_F(UtilToolTest, ArgumentsAreCheckedBeforeAnyWork) {
  WritePlants("IN.TXT", 1, 3);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  // NOSCI is a full set that then loses one index file. Its data file stays, so the tool can point
  // to the rebuild instead of saying that there is no such set.
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("NOSCI")}).status, 0);
  std::filesystem::remove(Name(SciFile("NOSCI")));
  // The file may be empty, because the tool is expected to refuse it by its extension alone.
  WriteText("OTHER" + std::string(edition::OtherDataExt), "");
  std::filesystem::create_directory(Name("FOLDER"));
  // A directory that bears the name of a data file: looking only at whether the name exists would
  // take it for a set.
  std::filesystem::create_directory(Name(DatFile("ODD")));
  const std::string tool = UtilName();
  std::string other_tool(edition::OtherShortName);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and a plain char may be negative.
  for (char& c : other_tool) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string not_ours = " is not a file set of " + std::string(edition::ShortName) +
                               " but of " + std::string(edition::OtherShortName) + "; use " +
                               other_tool + "-util";
  // The message is only a part of the expected line; the loop below checks the tool's name in
  // front of it and the single line end separately.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Where an argument has several faults, the case also fixes which is reported. The directory of
  // 70 letters does not exist, yet the length is what the message speaks of. OAKS AND has just
  // eight characters, so only its blank can be the reason, while OAKSANDELMS has eleven and fails
  // by length.
  const Case cases[] = {
      {{"import", Name("IN.TXT"), Name("NODIR/OAKS")}, "no such directory: " + Name("NODIR")},
      {{"import", Name("IN.TXT"), Name("IN.TXT/OAKS")}, Name("IN.TXT") + " is not a directory"},
      {{"import", Name("FOLDER"), Name("OAKS")},
       Name("FOLDER") + " is a directory, not a text file"},
      {{"import", Name("NODIR/IN.TXT"), Name("OAKS")}, "no such directory: " + Name("NODIR")},
      {{"import", Name("IN.TXT"), Name("OAKS AND")},
       Name("OAKS AND") +
           ": a file set's name has one to eight characters, without blanks or dots"},
      {{"import", Name("IN.TXT"), Name("OAKSANDELMS")},
       Name("OAKSANDELMS") + ": a file set's name has one to eight characters"},
      {{"import", Name("IN.TXT"), Name(std::string(70, 'D') + "/OAKS")},
       "the name, with its directory, is too long (at most 60 characters)"},
      {{"export", Name("OTHER")}, Name("OTHER") + not_ours},
      {{"export", Name("SET") + std::string(edition::OtherDataExt)},
       Name("SET") + std::string(edition::OtherDataExt) + not_ours},
      {{"export", Name("NOSCI")},
       Name(SciFile("NOSCI")) + " is missing; " + tool + " rebuild " + Name("NOSCI") +
           " builds the indexes again"},
      {{"rebuild", Name("NODIR/OAKS")}, "no such directory: " + Name("NODIR")},
      {{"info", Name("ODD")}, Name(DatFile("ODD")) + " is a directory, not a file"},
      {{"merge", Name("NEW"), Name("SET"), Name("OTHER")}, Name("OTHER") + not_ours},
      {{"merge", Name("NODIR/NEW"), Name("SET")}, "no such directory: " + Name("NODIR")},
  };
  const std::vector<uint8_t> data = FileBytes(DatFile("SET"));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ToolRun o = Run(c.args);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the tool's name.
    EXPECT_EQ(o.err.rfind(tool + ": ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    // Just one line end: one sentence for the user, with no second report following from the
    // first.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  }
  for (const char* made : {"OAKS", "NEW"}) EXPECT_FALSE(Exists(DatFile(made))) << made;
  EXPECT_EQ(FileBytes(DatFile("SET")), data);
  // Takes away the pieces that do not make up a whole set. The remove call also deletes an empty
  // directory, so ODD needs no call of its own.
  for (const std::string& file : {DatFile("ODD"), DatFile("NOSCI"), ComFile("NOSCI"),
                                  "OTHER" + std::string(edition::OtherDataExt)})
    std::filesystem::remove(Name(file));
}

// A disk that fills up half way: the engine's report, then the system's own
// words for the error. (A limit on the size of files stands in for a full
// disk; the signal it raises is ignored, so the write fails instead.)
TEST_F(UtilToolTest, AnIoErrorInTheMiddleOfWorkIsReportedWithTheSystemsWords) {
  WritePlants("IN.TXT", 1, 300);
  // The text file is written before the limit is set, so the limit can strike only what the tool
  // writes. The old limit is kept for putting back.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. A process without special rights may raise that again up to
  // the hard limit, but could not raise a lowered hard limit.
  small.rlim_cur = 40'000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ToolRun o = Run({"import", Name("IN.TXT"), Name("BIG")});
  // The limit goes back before the signal's handler does; otherwise a write in between could end
  // the whole test program. Both are back before the first check, so that the report of a failure
  // is not cut short by the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(o.status, 1);
  // The text stops after the word Record, because which record meets the limit depends on how the
  // files grow.
  EXPECT_NE(o.err.find("File engine I/O error 240\nFile " + Name(DatFile("BIG")) + " Record "),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("\nProgram aborted\nFile too large\n"), std::string::npos) << o.err;
  LeavesDamage();
}

// A set that a running program holds is said to be in use, before any work.
TEST_F(UtilToolTest, ASetHeldByAProgramIsInUse) {
  WritePlants("IN.TXT", 1, 3);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  // The holder lives in this same process, as does the tool, so the set must count as held between
  // two openings within one program too.
  FileSet holder;
  ASSERT_EQ(OpenSetFiles(holder, Name("SET")), 0);
  const std::string in_use =
      UtilName() + ": " + Name("SET") + " is in use by another program. Close it there first.\n";
  // In the merge the held set is an old one, which is only to be read; it is refused like the
  // others, and with the same words.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"export", Name("SET")},
                                             {"rebuild", Name("SET")},
                                             {"info", Name("SET")},
                                             {"merge", Name("NEW"), Name("SET")}}) {
    const ToolRun o = Run(args);
    EXPECT_EQ(o.status, 1) << args[0];
    EXPECT_EQ(o.err, in_use) << args[0];
  }
  CloseSetFiles(holder);
  EXPECT_FALSE(Exists(DatFile("NEW")));
  EXPECT_FALSE(Exists("SET.txt"));
}

// Permissions mean nothing to the superuser; the tests run only for others.
TEST_F(UtilToolTest, WhatMayNotBeWrittenIsSaidSo) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions are not checked for root";
  WritePlants("IN.TXT", 1, 3);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  std::filesystem::create_directory(Name("LOCKED"));
  // Read and search rights without the right to write: the tool can look into the directory but
  // cannot add a file to it.
  std::filesystem::permissions(
      Name("LOCKED"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::filesystem::permissions(Name(DatFile("SET")), std::filesystem::perms::owner_read);
  ToolRun o = Run({"import", Name("IN.TXT"), Name("LOCKED/OAKS")});
  // From here on the checks are EXPECT and not ASSERT: a failed ASSERT would leave the test at
  // once, and the rights would not be given back at the end.
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no permission to make files in " + Name("LOCKED")), std::string::npos)
      << o.err;
  o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no permission to change " + Name(DatFile("SET"))), std::string::npos)
      << o.err;
  std::filesystem::permissions(Name(DatFile("SET")), std::filesystem::perms::owner_all);
  std::filesystem::permissions(Name("LOCKED"), std::filesystem::perms::owner_all);
}

// The two files hold plants 1 to 4 and 3 to 6. The merge copies 4 + 4 = 8 plants, finds 3 and 4
// twice, and files 8 - 2 = 6. The status stays 0, although the notice goes to the error stream.
TEST_F(UtilToolTest, DuplicatesAreReportedButAreNoFailure) {
  WritePlants("A.TXT", 1, 4);
  WritePlants("B.TXT", 3, 6);
  ASSERT_EQ(Run({"import", Name("A.TXT"), Name("A")}).status, 0);
  ASSERT_EQ(Run({"import", Name("B.TXT"), Name("B")}).status, 0);
  const ToolRun o = Run({"merge", Name("AB"), Name("A"), Name("B")});
  EXPECT_EQ(o.status, 0) << o.err;
  // The notice gives the duplicates file by its bare name, while the summary on the output stream
  // gives it with its directory.
  EXPECT_EQ(o.err, UtilName() + ": 2 duplicates were found and deleted from the new datafile.\n" +
                       UtilName() +
                       ": They were saved first, as lines of coded text, in the file beside the "
                       "set: AB.DUP\n");
  EXPECT_NE(o.out.find("8 plants copied from 2 sets; 6 plants filed, 2 duplicates removed (saved "
                       "in " +
                       Name("AB.DUP") + ")"),
            std::string::npos)
      << o.out;
}

// The findings go to the output stream and the advice to the error stream. The rebuild that is
// advised is then run, and a second check must pass, which proves the advice good.
TEST_F(UtilToolTest, CheckListsEachProblemAndSuggestsTheRebuild) {
  WritePlants("IN.TXT", 1, 5);
  ASSERT_EQ(Run({"import", Name("IN.TXT"), Name("SET")}).status, 0);
  std::filesystem::remove(Name(ComFile("SET")));
  ToolRun o = Run({"check", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find(ComFile("SET") + ": not found"), std::string::npos) << o.out;
  EXPECT_NE(o.err.find("rebuild " + Name("SET")), std::string::npos) << o.err;
  ASSERT_EQ(Run({"rebuild", Name("SET")}).status, 0);
  EXPECT_EQ(Run({"check", Name("SET")}).status, 0);
}

// Without a data file there is nothing to build indexes from, so the advice of the test above must
// not appear.
TEST_F(UtilToolTest, CheckOfAMissingSetOffersNoRebuild) {
  ToolRun o = Run({"check", Name("NONE")});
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
  ToolRun o = Run({"check", Name("SET")});
  // The set is let go before any check, so that the last call can open it. That call finds the set
  // sound, which shows that being held was the only complaint.
  CloseSetFiles(holder);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.out.find(DatFile("SET") + std::string(kFileHeldText)), std::string::npos) << o.out;
  EXPECT_EQ(o.err.find("rebuild"), std::string::npos) << o.err;
  EXPECT_EQ(Run({"check", Name("SET")}).status, 0);
}

TEST_F(UtilToolTest, AnEngineStopIsReportedWithItsCode) {
  // The file exists, so the rebuild gets past the test for a missing set, and the failure comes
  // from the engine.
  WriteText(DatFile("SET"), "");  // a data file without even its header
  const ToolRun o = Run({"rebuild", Name("SET")});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("File engine I/O error 153"), std::string::npos) << o.err;
  LeavesDamage();
}

// Two set names are used because an import does not replace a set. The carriage return at the
// start of the bar lets each drawing cover the last one on the same line; the line end comes only
// after 100%.
TEST_F(UtilToolTest, TheProgressBarIsDrawnOnlyWhenAsked) {
  WritePlants("IN.TXT", 1, 10);
  ToolRun o = Run({"import", Name("IN.TXT"), Name("QUIET")});
  EXPECT_EQ(o.err, "");
  o = Run({"import", Name("IN.TXT"), Name("BAR")}, true);
  EXPECT_NE(o.err.find("\rPlease wait, importing records ["), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("] 100%\n"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace kv::exchange_test
