// The Print File command: the whole open file set on the printer, in
// scientific-name order, in the complete form (3 records a page) or names
// only (60 a page in KVW, 28 in KVG), each page opened by a heading with the
// set's name and the page number, pages separated by form feeds and the
// printout ended by one form feed (no empty last page).
#pragma once

#include <string>

namespace kv {

// The heading of page p of a Print File printout.
std::string FilePageHeading(int page);
// Records a page holds in the given form.
int RecordsPerPage(bool names_only);

// Prints the open file set; stops early when the printing break says so.
// False when it stopped because the user gave up a printer that no longer
// took the printout.
bool PrintAllRecords(bool names_only);
// The File menu's Print command: the form choice, the key legend, the
// not-ready loop, the printout and its final form feed.
void PrintFile();

}  // namespace kv
