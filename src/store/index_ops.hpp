// The operations on an index: find a key exactly, find the first key at or
// after one, step forwards and backwards from the remembered position, forget
// the position, insert an entry and remove one.
//
// Key order: characters compared as unsigned bytes over the shorter length,
// the shorter key first when one is a prefix of the other; in an index that
// allows duplicates equal keys are ordered by data record number, and an entry
// is identified by key and record number together.
//
// Every operation sets LastOpOK. The position (PathDepth, KeyPath) survives
// only finds and steps; InsertKey and RemoveKey clear it. Key arguments are
// cut to the index's key length first (TruncateKey), and the caller sees the
// cut key afterwards.
//
// Page numbers allocated and freed, the split, borrow and merge sizes and the
// order in which pages are visited are part of the file format's history: a
// tree built by the same sequence of operations has the same pages.
//
// A damaged index (a page with no items where items must be, a sibling too
// small to borrow from or merge with, a path deeper than five levels or
// looping back) stops the program with the engine's report (class 255).
#pragma once

#include <cstdint>

#include "store/index_file.hpp"

namespace kv {

// 1 when k1 sorts after k2, -1 before; for equal keys r1 - r2 when duplicates
// are allowed, else 0.
int CompareKeys(const IndexKey& k1, const IndexKey& k2, int16_t r1, int16_t r2, bool duplicates);
// Cuts key to key_length characters when it is longer.
void TruncateKey(IndexKey& key, int key_length);

void FindExactKey(IndexFile& ix, int16_t& rec_no, IndexKey& key);
void FindKeyAtLeast(IndexFile& ix, int16_t& rec_no, IndexKey& key);
void StepNextKey(IndexFile& ix, int16_t& rec_no, IndexKey& key);
void StepPrevKey(IndexFile& ix, int16_t& rec_no, IndexKey& key);
void ResetKeyPosition(IndexFile& ix);
void InsertKey(IndexFile& ix, int16_t& rec_no, IndexKey& key);
void RemoveKey(IndexFile& ix, int16_t& rec_no, IndexKey& key);

}  // namespace kv
