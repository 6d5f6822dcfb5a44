// The Utility menu and the companion tool against what may be in the data
// directory: texts that exist already, symbolic links at the names of a
// set's files and texts, a disk that fills, an index that cannot be made, a
// set another program has open, and a set that may only be read. Nothing is
// written through a link, nothing the user had is lost, and every refusal
// says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../exchange/exchange_test_support.hpp"
#include "exchange/export_file.hpp"
#include "plants/file_set.hpp"
#include "platform/file_doubles.hpp"
#include "platform/services.hpp"
#include "support/session.hpp"
#include "tool_run.hpp"
#include "tools/util_tool.hpp"

namespace kv::exchange_test {
namespace {

namespace fs = std::filesystem;

const std::string kDat(edition::DataExt);
const std::string kSix(edition::SciExt);
const std::string kCix(edition::ComExt);
const std::string kInUse = "The file set is in use by another program. Close it there first.";

class FileSafetySessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildChoiceCatalog();
    std::string text;
    for (int n = 1; n <= 12; ++n) text += ExportLine(NumberedPlant(n), ExportForm::kCoded) + "\r\n";
    Write("IN.TXT", text);
    ASSERT_EQ(Tool({"import", "IN.TXT", "SET"}).status, 0);
    fs::create_directory(session_.Dir() / "ELSEWHERE");
    Write("ELSEWHERE/kept", "someone else's file");
  }

  std::string Bytes(const std::string& file) const {
    std::ifstream in(session_.Dir() / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& file, const std::string& text) const {
    std::ofstream(session_.Dir() / file, std::ios::binary) << text;
  }
  bool Exists(const std::string& file) const { return fs::exists(session_.Dir() / file); }
  void Link(const std::string& name, const std::string& target) const {
    fs::create_symlink(session_.Dir() / target, session_.Dir() / name);
  }
  ToolRun Tool(const std::vector<std::string>& args) { return RunTool(args); }
  static bool ScreenHas(const SessionResult& r, const std::string& text) {
    return r.screen.find(text) != std::string::npos;
  }
  static bool ShowsAlert(const SessionResult& r, int number) {
    return ScreenHas(r, "Alert Number: " + std::to_string(number) + " ");
  }
  // The three files of a set, to show that nothing was written to them.
  std::vector<std::string> SetBytes(const std::string& set) const {
    return {Bytes(set + kDat), Bytes(set + kSix), Bytes(set + kCix)};
  }

  Session session_;
};

// Export asks before it replaces a text of the set's name, in any case: N
// goes back to the menu with nothing written, Y writes the export. The tool
// refuses unless given --force, for the CSV form too.
TEST_F(FileSafetySessionTest, AnExistingTextIsReplacedOnlyWhenTheUserSaysSo) {
  Write("set.TXT", "the text the set came from\r\n");
  SessionResult asked = session_.RunUntilIdle("{F5}{F5}set{Enter}c");
  EXPECT_TRUE(ScreenHas(asked, "SET.TXT exists. Replace it (Y/N)?")) << asked;

  // N, and keys that answer nothing, which beep.
  SessionResult r = session_.Run("{F5}{F5}set{Enter}cxn{F2}{F7}");
  EXPECT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.bells, 1) << r;
  EXPECT_EQ(Bytes("set.TXT"), "the text the set came from\r\n");
  EXPECT_FALSE(Exists("SET.txt.new"));

  r = session_.Run("{F5}{F5}set{Enter}cy{F2}{F7}");
  EXPECT_EQ(r.status, 0) << r;
  const std::string exported = Bytes("set.TXT");
  EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 12) << exported;
  EXPECT_EQ(std::distance(fs::directory_iterator(session_.Dir()), {}), 6)
      << "the text keeps its name and nothing is left beside it";

  // The tool: refused, then replaced with --force; the same for the CSV form.
  for (const std::string form : {"names", "csv"}) {
    SCOPED_TRACE(form);
    const std::string text = form == "csv" ? "SET.csv" : "set.TXT";
    Write(text, "kept\r\n");
    ToolRun t = Tool({"export", "SET", "--form", form});
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(t.err, UtilName() + ": " + text + " exists; --force replaces it\n");
    EXPECT_EQ(t.out, "");
    EXPECT_EQ(Bytes(text), "kept\r\n");
    t = Tool({"export", "SET", "--form", form, "--force"});
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_NE(Bytes(text), "kept\r\n");
  }
}

// A text of the set's name that is a symbolic link, to a file elsewhere or
// to none: nothing is written through it, whatever the answer, and the
// refusal is the export's alert or the tool's message.
TEST_F(FileSafetySessionTest, AnExportIsNeverWrittenThroughALink) {
  for (const std::string target : {"ELSEWHERE/kept", "ELSEWHERE/none"}) {
    SCOPED_TRACE(target);
    Link("Set.txt", target);
    const SessionResult r = session_.RunUntilIdle("{F5}{F5}set{Enter}cy");
    EXPECT_TRUE(ShowsAlert(r, kAlertNoSpaceForExport)) << r;
    for (const bool force : {false, true}) {
      std::vector<std::string> args = {"export", "SET"};
      if (force) args.push_back("--force");
      const ToolRun t = Tool(args);
      EXPECT_EQ(t.status, 1);
      EXPECT_EQ(t.err,
                UtilName() + ": Set.txt is a symbolic link; export writes nothing through one\n");
    }
    EXPECT_EQ(Bytes("ELSEWHERE/kept"), "someone else's file");
    EXPECT_FALSE(Exists("ELSEWHERE/none"));
    EXPECT_TRUE(fs::is_symlink(session_.Dir() / "Set.txt"));
    fs::remove(session_.Dir() / "Set.txt");
    ResetFileSet();
  }
}

// A link at an index's name: Rebuild writes no page through it (alert 6),
// nor does the rebuild that ends an import, where the link may name nothing
// yet; the tool says which file is a link before it starts.
TEST_F(FileSafetySessionTest, NoIndexIsWrittenThroughALink) {
  const std::vector<std::string> set = SetBytes("SET");
  fs::remove(session_.Dir() / ("SET" + kSix));
  Link("set" + kSix, "ELSEWHERE/kept");
  SessionResult r = session_.RunUntilIdle("{F5}{F6}set{Enter}");
  EXPECT_TRUE(ShowsAlert(r, kAlertOpenSciIndex)) << r;
  ResetFileSet();  // the program waits at the alert, the data file still open
  ToolRun t = Tool({"rebuild", "SET"});
  EXPECT_EQ(t.status, 1);
  EXPECT_EQ(t.err, UtilName() + ": SET" + kSix +
                       " is a symbolic link; the files of a set are never opened so\n");
  EXPECT_EQ(Bytes("ELSEWHERE/kept"), "someone else's file");
  EXPECT_EQ(Bytes("SET" + kDat), set[0]);
  EXPECT_EQ(Bytes("SET" + kCix), set[2]);

  // A new set whose common-name index name is a dangling link, in Import
  // and Merge: the link's target is never made.
  Link("NEW" + kCix, "ELSEWHERE/made");
  r = session_.RunUntilIdle("{F5}{F4}new{Enter}in{Enter}");
  EXPECT_TRUE(ShowsAlert(r, kAlertOpenComIndex)) << r;
  EXPECT_FALSE(Exists("ELSEWHERE/made"));
  ResetFileSet();
  fs::remove(session_.Dir() / ("NEW" + kDat));
  fs::remove(session_.Dir() / ("NEW" + kSix));
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"import", "IN.TXT", "NEW"}, {"merge", "NEW", "SET"}}) {
    t = Tool(args);
    EXPECT_EQ(t.status, 1) << args[0];
    EXPECT_EQ(t.err, UtilName() + ": NEW" + kCix +
                         " is a symbolic link; the files of a set are never opened so\n")
        << args[0];
    EXPECT_FALSE(Exists("NEW" + kDat)) << args[0];
  }
  EXPECT_FALSE(Exists("ELSEWHERE/made"));
  // A dangling link at the new data file's name is a set that exists to the
  // prompt (alert 27) and to the tool.
  Link("NEW" + kDat, "ELSEWHERE/made");
  r = session_.RunUntilIdle("{F5}{F3}new{Enter}");
  EXPECT_TRUE(ShowsAlert(r, kAlertFileSetExists)) << r;
  t = Tool({"import", "IN.TXT", "NEW"});
  EXPECT_EQ(t.status, 1);
  EXPECT_FALSE(Exists("ELSEWHERE/made"));
}

// A disk that fills while Export writes: alert 33, and the text that was
// there stays byte for byte. An export the engine stops at a damaged index
// leaves it as well.
TEST_F(FileSafetySessionTest, AFailedExportLeavesTheEarlierText) {
  const std::string earlier = "the text the set came from\r\n";
  Write("SET.txt", earlier);
  FaultyFileSystem faulty(*Services().files);
  FileSystem* const real = Services().files;
  Services().files = &faulty;
  faulty.SetWriteBudget(100);
  const SessionResult r = session_.RunUntilIdle("{F5}{F5}set{Enter}fy");
  Services().files = real;
  EXPECT_TRUE(ShowsAlert(r, kAlertNoSpaceForExport)) << r;
  EXPECT_EQ(Bytes("SET.txt"), earlier);
  ResetFileSet();

  // The scientific-name index's first key names a record past the end.
  const std::string sci = Bytes("SET" + kSix);
  std::string damaged = sci;
  const size_t page = 16 * edition::MaxKeyLength + 83;
  damaged[page + 3] = '\x70';
  damaged[page + 4] = '\x00';
  Write("SET" + kSix, damaged);
  const ToolRun t = Tool({"export", "SET", "--force"});
  EXPECT_EQ(t.status, 1);
  EXPECT_NE(t.err.find("File engine I/O error"), std::string::npos) << t.err;
  EXPECT_EQ(Bytes("SET.txt"), earlier);
  Write("SET" + kSix, sci);
}

// Rebuild with an index that cannot be made (a directory has its name):
// alert 5, and the other index, which could be made, is as it was.
TEST_F(FileSafetySessionTest, ARebuildThatCannotMakeOneIndexLeavesTheOther) {
  const std::string sci = Bytes("SET" + kSix);
  fs::remove(session_.Dir() / ("SET" + kCix));
  fs::create_directory(session_.Dir() / ("SET" + kCix));
  const SessionResult r = session_.RunUntilIdle("{F5}{F6}set{Enter}");
  EXPECT_TRUE(ShowsAlert(r, kAlertOpenComIndex)) << r;
  EXPECT_EQ(Bytes("SET" + kSix), sci);
  ResetFileSet();
  fs::remove(session_.Dir() / ("SET" + kCix));
}

// A set another program has open: Open, Export, Rebuild and Merge show alert
// 37, which says what to do, and write nothing; the tool says the same.
TEST_F(FileSafetySessionTest, ASetInUseIsAlert37InEveryCommand) {
  FileSet holder;
  ASSERT_EQ(OpenSetFiles(holder, "SET"), 0);
  const std::vector<std::string> before = SetBytes("SET");
  const char* const scripts[] = {"{F2}{F3}set{Enter}", "{F5}{F5}set{Enter}", "{F5}{F6}set{Enter}",
                                 "{F5}{F3}new{Enter}set{Enter}"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    const SessionResult r = session_.RunUntilIdle(script);
    EXPECT_TRUE(ShowsAlert(r, kAlertSetInUse)) << r;
    EXPECT_TRUE(ScreenHas(r, "The file set is in use by")) << r;
    EXPECT_FALSE(ScreenHas(r, "Possible disk problem")) << r;
    ResetFileSet();
  }
  // Merge asks for another old set after the alert.
  const SessionResult merge = session_.Run("{F5}{F3}both{Enter}set{Enter}x{Esc}{F2}{F7}");
  EXPECT_EQ(merge.status, 0) << merge;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"export", "SET"}, {"rebuild", "SET"}, {"info", "SET"}, {"merge", "OTHER", "SET"}}) {
    const ToolRun t = Tool(args);
    EXPECT_EQ(t.status, 1) << args[0];
    EXPECT_EQ(t.err, UtilName() + ": SET is in use by another program. Close it there first.\n")
        << args[0];
  }
  CloseSetFiles(holder);
  EXPECT_EQ(SetBytes("SET"), before);
  EXPECT_FALSE(Exists("SET.txt"));
  EXPECT_FALSE(Exists("OTHER" + kDat));
}

// Check, info and export only read a set: they work on files that may not
// be written and on a disk mounted read-only (where export, which writes a
// text, says that it cannot), and open no file of the set for writing.
TEST_F(FileSafetySessionTest, CheckInfoAndExportWorkOnASetThatMayOnlyBeRead) {
  using Scope = WriteProtectedFileSystem::Scope;
  FileSystem* const real = Services().files;
  for (const Scope scope : {Scope::kFiles, Scope::kDisk}) {
    SCOPED_TRACE(scope == Scope::kFiles ? "read-only files" : "read-only disk");
    fs::remove(session_.Dir() / "SET.txt");
    WriteProtectedFileSystem protected_files(*real, scope);
    Services().files = &protected_files;
    ToolRun t = Tool({"check", "SET"});
    EXPECT_EQ(t.status, 0) << t.out << t.err;
    EXPECT_EQ(t.out, "SET: sound\n");
    t = Tool({"info", "SET"});
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_NE(t.out.find("Active records: 12\n"), std::string::npos) << t.out;
    t = Tool({"find", "SET", "--name", "species1", "--format", "names"});
    EXPECT_EQ(t.status, 0) << t.err;
    t = Tool({"export", "SET"});
    if (scope == Scope::kFiles) {
      EXPECT_EQ(t.status, 0) << t.err;
      EXPECT_TRUE(Exists("SET.txt"));
      fs::remove(session_.Dir() / "SET.txt");
      const SessionResult r = session_.Run("{F5}{F5}set{Enter}n{F2}{F7}");
      EXPECT_EQ(r.status, 0) << r;
      EXPECT_TRUE(Exists("SET.txt")) << r;
    } else {
      EXPECT_EQ(t.status, 1);
      EXPECT_EQ(t.err, UtilName() + ": no permission to make files in the working directory\n");
    }
    EXPECT_EQ(protected_files.write_opens(), 0);
    Services().files = real;
  }
}

// A text to read is the user's to name: an import text that is a link is
// read through it, in the menu and by the tool.
TEST_F(FileSafetySessionTest, ATextToImportMayBeALink) {
  Link("LINKED.TXT", "IN.TXT");
  const SessionResult r = session_.Run("{F5}{F4}menu{Enter}linked{Enter}{F2}{F7}");
  EXPECT_EQ(r.status, 0) << r;
  const ToolRun t = Tool({"import", "LINKED.TXT", "TOOL"});
  EXPECT_EQ(t.status, 0) << t.err;
  for (const std::string set : {"MENU", "TOOL"}) {
    const ToolRun info = Tool({"info", set});
    EXPECT_NE(info.out.find("Active records: 12\n"), std::string::npos) << set << info.out;
  }
}

}  // namespace
}  // namespace kv::exchange_test
