// The Record menu's commands: adding plants, and changing or deleting them
// one by one while stepping through the scientific-name order.
//
// Each command opens its record window, works on the open file set, and
// closes the window on every way out. A plant is always filed under its
// scientific-name key and its common-name key; a changed plant takes its keys
// along and a deleted one loses both, so the data file and the two indexes
// stay in step after every dialogue.
#pragma once

namespace kv {

// Record, Add: stores new plants after the room tests (the file's 32,767
// records, the disk's free space) and the test that the scientific name is
// new.
void AddRecords();
// Record, Modify: finds a plant from a typed scientific name, shows it, and
// changes it on request; N)ext and L)ast step through the index, wrapping at
// its ends.
void ModifyRecords();
// Record, Delete: finds plants the same way and deletes them on request.
void DeleteRecords();

}  // namespace kv
