// The main menu loop: function keys to pull-down menus to commands.
//
// The five menus of the bar and their enabled flags live in MenuBar
// (ui/menus.hpp). The flags are also the program's only record of whether a
// file set is open: New and Open switch the menus to the open state, Close
// switches them back, and Quit asks File's Close item whether there is
// anything to close.
#pragma once

namespace kv {

// Menu numbers on the bar (function key Fm opens menu m).
inline constexpr int kMenuHelp = 1;
inline constexpr int kMenuFile = 2;
inline constexpr int kMenuRecord = 3;
inline constexpr int kMenuSearch = 4;
inline constexpr int kMenuUtility = 5;

// Item numbers of the File menu (function key Fk chooses item k).
inline constexpr int kFileNew = 2;
inline constexpr int kFileOpen = 3;
inline constexpr int kFileClose = 4;
inline constexpr int kFilePrint = 5;
inline constexpr int kFileInfo = 6;
inline constexpr int kFileQuit = 7;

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

// Switch the menus to the state with a file set open or with none open.
void MenusForOpenFileSet();
void MenusForClosedFileSet();
// A file set is open exactly when File's Close item is enabled.
bool FileSetIsOpen();

// File, Quit: closes an open file set and asks the main loop to end.
void Quit();

// The main loop: F1 to F5 open their menus until Quit is chosen.
void RunMainMenu();

// The answer of a command that is not yet part of the program: alert 34,
// "Sorry, this section is not available at this time."
void CommandNotAvailable();

}  // namespace kv
