// The main menu loop: function keys to pull-down menus to commands.
//
// The five menus of the bar, their enabled flags and the switch between the
// file-set states live in MenuBar (ui/menus.hpp), where the file-set commands
// reach them too.
#pragma once

#include "ui/menus.hpp"

namespace kv {

// Set by File, Quit; the main loop ends once it is true.
extern bool QuitRequested;

// Fills the five menus: texts, columns, widths, counts and the flags of the
// state with no file set open.
void InitMenuBar();

// Reads keys until one of the function keys Flo..Fhi arrives and returns
// its number; every other key is read and dropped.
int ReadFunctionKey(int lo, int hi);

// Opens menu m's pull-down, waits for the function key of an enabled item,
// closes the pull-down and returns the item's number.
int ChooseMenuItem(int m);

// Each chooses an item of its menu and runs that item's command.
void HelpMenu();
void FileMenu();
void RecordMenu();
void SearchMenu();
void UtilityMenu();

// File, Quit: closes an open file set and asks the main loop to end.
void Quit();

// The main loop: F1 to F5 open their menus until Quit is chosen. The
// window's title follows the open file set.
void RunMainMenu();

// Names the program and the open file set, if any, in the terminal window's
// title: "KVW – DEMO", or "KVW" with none open.
void ShowSetInTitle();

}  // namespace kv
