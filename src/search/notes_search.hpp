// The notes search: the user fills the three note lines of a template on
// the record form, the whole data file is read once and the plants whose
// notes hold the template's words are kept, to be displayed or printed.
// Every search runs over the whole file; R)estart starts from an empty
// template. Esc while the template is edited cancels: no search is made.
#pragma once

namespace kv {

// One dialogue, from an empty template to R or Q.
void NotesDialogue();

// The Search menu's Notes command.
void SearchByNotes();

}  // namespace kv
