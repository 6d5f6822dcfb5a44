// Sessions started on a file set named on the command line, and the window
// title that names the open set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "edition.hpp"
#include "plants/file_set.hpp"
#include "platform/files.hpp"
#include "platform/services.hpp"
#include "shell/defaults_file.hpp"
#include "store/data_file.hpp"
#include "store/index_file.hpp"
#include "support/session.hpp"
#include "ui/system_params.hpp"

namespace kv {
namespace {

const std::string kShort(edition::ShortName);
// "KVW – OAKS": the program, an en dash, the set.
std::string TitleWith(const std::string& set) { return kShort + " \xE2\x80\x93 " + set; }

// An empty set of three files, made in the session's directory.
void MakeSet(const std::string& base) {
  ResetFileEngine();
  FileSet fs;
  ASSERT_EQ(CreateSetFiles(fs, base), 0) << base;
  CloseSetFiles(fs);
}

// Info's first line: "File currently opened: " and the open set's name.
std::string InfoNameLine(Session& session, const std::string& keys_to_menu) {
  const SessionResult info = session.RunUntilIdle(keys_to_menu + "{F2}{F6}");
  return info.Row(3);
}

bool RecordMenuEnabled(const SessionResult& r) {
  // The heading "F3-Record" at column 19 takes the bar's active colour when enabled.
  const SystemParams p;
  return r.AttrAt(19, 1) == p.MenuBarBkgColor * 16 + p.MenuBarActColor;
}

struct NamedCase {
  const char* made;   // the set made beforehand
  const char* given;  // the name on the command line
  const char* shown;  // the set's name in Info and the title
};

TEST(CommandLineSession, TheSetNamedIsOpenedAfterTheIntroduction) {
  const std::string ext(edition::DataExt);
  const NamedCase cases[] = {
      {"OAKS", "OAKS", "OAKS"},
      {"OAKS", "oaks", "OAKS"},                  // in capitals, as the prompt takes it
      {"OAKS", "OAKS.DAT", "OAKS"},              // the data extension, in either case
      {"sub/OAKS", "sub/OAKS", "SUB/OAKS"},      // a directory in front
      {"sub/OAKS", "./sub/oaks", "./SUB/OAKS"},  //
      {"OAKS", "o*a:k,s", "OAKS"},               // characters a name cannot hold
  };
  for (const NamedCase& c : cases) {
    SCOPED_TRACE(c.given);
    Session session;
    std::filesystem::create_directory(session.Dir() / "sub");
    MakeSet(c.made);
    std::string given = c.given;
    if (given == "OAKS.DAT") given = "OAKS" + std::string(ext == ".DAT" ? ".dat" : ".dht");
    session.CommandLineSet(given);

    const SessionResult menu = session.RunUntilIdle("x");
    EXPECT_TRUE(RecordMenuEnabled(menu)) << menu;
    EXPECT_EQ(menu.bells, 0) << menu;
    const std::string info = InfoNameLine(session, "x");
    EXPECT_NE(info.find("File currently opened: " + std::string(c.shown)), std::string::npos)
        << info;
    const SessionResult shown = session.RunUntilIdle("x");
    EXPECT_EQ(shown.titles, (std::vector<std::string>{kShort, TitleWith("OAKS")}));
  }
}

TEST(CommandLineSession, ASetThatIsNotThereGetsTheAlertOfTheOpenPrompt) {
  Session session;
  MakeSet("OAKS");
  for (const char* given : {"NONE", "sub/OAKS", "*.*"}) {
    SCOPED_TRACE(given);
    session.CommandLineSet(given);
    // The key that ended the introduction does not close the alert.
    const SessionResult alert = session.RunUntilIdle("x");
    EXPECT_NE(alert.screen.find(" Alert Number: 26"), std::string::npos) << alert;
    EXPECT_NE(alert.screen.find("File set does not exist."), std::string::npos) << alert;
    const SessionResult after = session.RunUntilIdle("xx");
    EXPECT_EQ(after.screen.find("Alert Number"), std::string::npos) << after;
    EXPECT_FALSE(RecordMenuEnabled(after)) << after;
    EXPECT_EQ(after.titles, std::vector<std::string>{kShort});
  }
}

TEST(CommandLineSession, AnIndexThatWillNotOpenGetsItsAlertAndLeavesNoSetOpen) {
  Session session;
  MakeSet("OAKS");
  std::filesystem::remove(session.Dir() / ComIndexName("OAKS"));
  session.CommandLineSet("OAKS");
  const SessionResult alert = session.RunUntilIdle("x");
  EXPECT_NE(alert.screen.find(" Alert Number: 5"), std::string::npos) << alert;
  const SessionResult after = session.RunUntilIdle("xx");
  EXPECT_FALSE(RecordMenuEnabled(after)) << after;
  // Quit has nothing to close, and the data file is free again.
  EXPECT_EQ(session.Run("xx{F2}{F7}").status, 0);
  MakeSet("OTHER");
}

TEST(CommandLineSession, WithoutANameTheStartIsAsBefore) {
  Session session;
  MakeSet("OAKS");
  const SessionResult r = session.RunUntilIdle("x");
  EXPECT_FALSE(RecordMenuEnabled(r)) << r;
  EXPECT_EQ(r.Row(2), "") << r;
}

TEST(WindowTitleSession, TheTitleFollowsTheOpenSet) {
  Session session;
  MakeSet("OAKS");
  // New, Close, Open, Quit: the title names each set while it is open.
  const SessionResult r = session.Run(
      "x{F2}{F2}elms{Enter}{F2}{F4}{F2}{F3}oaks{Enter}{F2}{F4}{F2}{F3}oaks{Enter}{F2}{F7}");
  ASSERT_EQ(r.status, 0) << r;
  EXPECT_EQ(r.titles, (std::vector<std::string>{kShort, TitleWith("ELMS"), kShort,
                                                TitleWith("OAKS"), kShort, TitleWith("OAKS")}));
}

TEST(WindowTitleSession, TheTitleNamesTheSetWithoutItsDataDirectory) {
  Session session;
  std::filesystem::create_directory(session.Dir() / "PLANTS");
  MakeSet("PLANTS/OAKS");
  SystemParams params;
  params.DataDrive = 3;  // C:
  params.DataPath = Services().files->CurrentDirectory().substr(2) + "\\PLANTS";
  {
    std::ofstream out(session.Dir() / DefaultsFileName(), std::ios::binary);
    for (const std::string& line : FormatDefaultsLines(params)) out << line << "\r\n";
  }
  // Opened at the prompt and from the command line: the title names the set
  // alone, not the directory it lies in.
  const SessionResult prompted = session.RunUntilIdle("x{F2}{F3}oaks{Enter}");
  EXPECT_EQ(prompted.titles.back(), TitleWith("OAKS")) << prompted;
  session.CommandLineSet("OAKS");
  const SessionResult named = session.RunUntilIdle("x");
  EXPECT_TRUE(RecordMenuEnabled(named)) << named;
  EXPECT_EQ(named.titles.back(), TitleWith("OAKS")) << named;
}

}  // namespace
}  // namespace kv
