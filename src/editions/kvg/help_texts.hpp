// The help lines in which KVG differs from KVW, and its About page.
//
// Both edition folders have a header of this name with the same names; the
// shared help pages take these lines and spell out all the others themselves.
#pragma once

#include <array>
#include <string_view>

namespace kv::edition {

// Page 1, line 2.
inline constexpr std::string_view kHelpNewLine =
    " NEW - will create new KVG database files.  You will be prompted for a";
// Page 1, line 6.
inline constexpr std::string_view kHelpNewExtensionsLine =
    " files are created, the following extensions will be added: xxxxxxxx.DHT,";
// Page 1, line 7.
inline constexpr std::string_view kHelpNewExtensionsLine2 =
    " xxxxxxxx.CHX, xxxxxxxx.SHX.  Donot use these extensions for other files.";
// Page 1, line 9.
inline constexpr std::string_view kHelpOpenLine =
    " OPEN - will prepare existing KVG database files for your use.  The";
// Page 1, line 11.
inline constexpr std::string_view kHelpOpenExtensionsLine =
    " name. Donot add any extensions (.DHT, .CHX, .SHX).  They will be added";
// Page 1, line 14.
inline constexpr std::string_view kHelpCloseLine =
    " CLOSE - Will close any currently opened KVG files.  A file set must be";
// Page 2, line 10.
inline constexpr std::string_view kHelpQuitLine =
    " QUIT - allows you to exit KVG.  Any currently opened file set will be";
// Page 3, line 2.
inline constexpr std::string_view kHelpAddLine =
    " ADD - will allow addition of new plants to an opened database. You will";
// Page 3, line 3.
inline constexpr std::string_view kHelpAddLine2 =
    " be prompted for the Scientific and Common Name and Family of the plant.";
// Page 5, line 3.
inline constexpr std::string_view kHelpSciNameLine =
    " a given scientific name.  The name entered can be a partial or complete";
// Page 5, line 4. It starts in the first column, unlike its neighbours: with
// a leading blank it would be one character wider than the Help window.
inline constexpr std::string_view kHelpSciNameLine2 =
    "name. Spelling counts! Use the cursor keys to edit a name before a search.";
// Page 5, line 8.
inline constexpr std::string_view kHelpComNameExampleLine =
    " as \"Tulip\" or with adjectives such as \"Parrot Tulip\".";
// Page 6, line 6.
inline constexpr std::string_view kHelpMergeLine =
    "MERGE - Will merge two or more KVG data files into one new data file. Room";
// Page 6, line 12.
inline constexpr std::string_view kHelpExportLine =
    "EXPORT - Will export tab delimited text files from KVG data files.  See  ";

// Page 7, about the program.
inline constexpr std::string_view kAboutTitle = "About KVG";
inline constexpr std::array<std::string_view, 21> kAboutPage = {
    "",
    " Florilex (KVG) is a plant information system for managing information",
    " on herbaceous garden plants: perennials, annuals, bulbs and grasses.",
    " The plants can be searched by name, by desired characteristics such as",
    " height, flower color, bloom time and garden use, or by words in notes.",
    "",
    " Please share copies of this diskette with others in the trade.  If the",
    " program is useful to you, a donation towards its upkeep and further",
    " development will be gratefully received.  Please send it to:",
    "          NDV Plant Information Project",
    "          QVR Institute, ZBX University",
    "          Exampleton",
    "",
    " A user's manual describes every command, the system parameters and the",
    " format of import files in detail.  A printed copy can be ordered from",
    " the address above; please give the edition (KVG) and the version",
    " number shown on the introduction screen.  The manual is also on the",
    " program diskette as a text file.",
    "",
    "                         Press any key to continue",
    "",
};

}  // namespace kv::edition
