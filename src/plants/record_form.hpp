// The record form: the 34 fields of a plant laid out in a full-screen record
// window, the record editor with its pop-up choice lists, and the two small
// name entries used to look plants up.
//
// All of them work in the current window, which the caller has opened and in
// which it has drawn the labels. The editor edits the caller's record in
// place and tells how it was left: finished with Ctrl-Z or cancelled with
// Esc. A cancelled edit leaves the values typed so far in the record, every
// name field as typed; callers throw that copy away.
#pragma once

#include <cstdint>

#include "plants/plant_record.hpp"

namespace kv {

void ShowLabels();
void ClearFields();
// Writes the values of rec into the fields; callers clear first.
void ShowRecord(const PlantRec& rec);
// Writes the name fields of rec over the whole of each field. The editor
// leaves a name showing as it was typed, though the record holds it in the
// letter case the edition stores; this shows what the record holds.
void ShowNames(const PlantRec& rec);
// How an edit of the form ended.
enum class EditEnd { kFinished, kCancelled };

// Edits fields first to last (1..34) until Ctrl-Z (kFinished) or Esc
// (kCancelled). last_crit receives the criterion number (1..24) of the last
// criterion or use field entered.
[[nodiscard]] EditEnd EditRecord(PlantRec& rec, int first, int last, uint8_t& last_crit);
// Asks for a scientific name (KVW genus and species, KVG the whole name) or
// a common name on the form; ok is false when the user pressed Esc.
void EnterSciName(PlantRec& rec, bool& ok);
void EnterComName(PlantRec& rec, bool& ok);

}  // namespace kv
