// A fixture for the printing and search commands run on their own: the
// scripted console, an in-memory printer and a fixed memory size installed,
// the catalogs, form layout and printer codes built as at start-up, and a
// file set created in a temporary directory to store plants in.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>

#include "../store/store_test_support.hpp"
#include "plants/choice_catalog.hpp"
#include "plants/file_set.hpp"
#include "plants/form_layout.hpp"
#include "plants/plant_record.hpp"
#include "platform/printer.hpp"
#include "platform/screen.hpp"
#include "platform/script_console.hpp"
#include "platform/services.hpp"
#include "platform/system_info.hpp"
#include "support/below_shell.hpp"
#include "support/printer_stream.hpp"
#include "ui/catalog.hpp"
#include "ui/system_params.hpp"
#include "ui/window.hpp"

namespace kv::print_test {

// The in-memory printer, with a list of answers that its next ready tests
// give before it answers as the memory printer does (a printer switched on
// or off between two tests), and a disk under it that may fill.
class TestPrinter final : public Printer {
 public:
  bool Ready() override {
    if (answers.empty()) return memory.Ready();
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  size_t Send(std::string_view bytes) override {
    const size_t taken = memory.Send(bytes);
    if (taken < bytes.size() && refusals_ > 0 && --refusals_ == 0) memory.TakeOnly(-1);
    return taken;
  }
  // Takes only so many more bytes, answering ready all the while; the send
  // that meets the limit and the refusals - 1 sends after it take what fits
  // (nothing, after the first), then room is made and every byte goes
  // again: a printer file on a disk that fills until the user clears it.
  void FillAfter(int64_t bytes, int refusals = 1) {
    memory.TakeOnly(bytes);
    refusals_ = refusals;
  }

  MemoryPrinter memory;
  std::deque<bool> answers;

 private:
  int refusals_ = 0;
};

class CommandTest : public store_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_ = Services();
    Services().console = &console_;
    Services().printer = &printer_;
    Services().system = &system_;
    StartProgram();
    ASSERT_EQ(CreateSetFiles(TheFileSet(), Name("OAKS")), 0);
    TheFileSet().OpenName = "OAKS";
  }
  void TearDown() override {
    if (TheFileSet().Data.file) CloseSetFiles(TheFileSet());
    TheFileSet().OpenName.Clear();
    ResetBelowShell();
    Services().console = saved_.console;
    Services().printer = saved_.printer;
    Services().system = saved_.system;
    EngineTest::TearDown();
  }

  // The way back after a command that was left waiting for a key: the
  // screen cleared and no window open; the file set stays open.
  static void StartFresh() {
    TheScreen().Reset();
    InitWindows();
  }

  // The program's tables as start-up leaves them.
  static void StartProgram() {
    ResetBelowShell();
    FillFormLayout();
    BuildCatalogs();
    BuildChoiceCatalog();
    SetWindowTable();
    InitWindows();
    BuildPrinterCodes();
  }

  // A plant with the names given; KVW splits the scientific name into genus
  // and species at the first blank, KVG keeps it whole in field 1 and takes
  // the family from the third argument.
  static PlantRec Plant(std::string_view sci, std::string_view common,
                        std::string_view family = "") {
    PlantRec rec{};
    if (edition::SciNameFieldCount == 2) {
      const size_t blank = sci.find(' ');
      SetFieldText(rec, 1, sci.substr(0, blank));
      if (blank != std::string_view::npos) SetFieldText(rec, 2, sci.substr(blank + 1));
    } else {
      SetFieldText(rec, 1, sci);
      SetFieldText(rec, 3, family);
    }
    SetFieldText(rec, edition::CommonNameField, common);
    return rec;
  }
  int16_t Store(const PlantRec& rec) { return StorePlant(TheFileSet(), rec); }

  // Types keys into the script (ScriptConsole notation).
  void Keys(std::string_view script) { console_.Type(script); }
  std::string Row(int row) const { return TheScreen().RowText(row); }
  // Runs a command until it waits for a key after the script has run dry,
  // and returns the screen it waits on; empty when the command returned.
  template <typename Command>
  std::string RunUntilIdle(Command command) {
    try {
      command();
    } catch (const ScriptExhausted&) {
      return TheScreen().Dump();
    }
    return {};
  }
  const std::string& Printed() const { return printer_.memory.Stream(); }

  ScriptConsole console_;
  TestPrinter printer_;
  FixedSystemInfo system_;
  PlatformServices saved_;
};

}  // namespace kv::print_test
