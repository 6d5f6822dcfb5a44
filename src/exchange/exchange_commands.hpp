// The Utility menu's Merge, Import, Export and Rebuild commands: the
// dialogues around the operations of merge.hpp, import_file.hpp,
// export_file.hpp and rebuild.hpp, shown on the screen.
//
// They handle file sets by name and run only while no file set is open, so
// they borrow the file set's handles for the files they open; each closes
// them again before it ends.
#pragma once

namespace kv {

// Utility, Merge: a new set, then old sets named one after the other until
// Esc; the rebuild ends it.
void MergeFiles();
// Utility, Import: a new set from a coded text file.
void ImportFile();
// Utility, Export: a set to a text file in the form the user picks.
void ExportFile();
// Utility, Rebuild: new indexes for a set from its data file.
void RebuildCommand();

}  // namespace kv
