// Arbitrary bytes opened as an index file and walked: finds, steps both ways,
// the tree checker, a few inserts and removes, close and reopen. A damaged
// file may end in the engine's report; anything else (a crash, a read or
// write out of bounds, an endless loop) is a fault. After the report the
// program starts again on the file as it was left, and the next operation
// runs, so that each kind of operation meets the damage.
//
// Input: one byte of options (bit 0 duplicates, bits 1-2 the key length,
// bit 4 a disk that fills, with the next byte telling how soon), 24 bytes of
// operations, then the file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/halt.hpp"
#include "store/index_file.hpp"
#include "store/index_ops.hpp"
#include "store/tree_check.hpp"

namespace {

using kv::IndexFile;
using kv::IndexKey;

constexpr int kOperations = 24;
constexpr int kMaxSteps = 3000;  // more entries than a small file can hold
const char kName[] = "FUZZ.SIX";

struct Walk {
  std::unique_ptr<IndexFile> handle;
  int16_t key_length;
  bool duplicates;
  std::vector<std::pair<IndexKey, int16_t>> seen;  // entries met while stepping

  IndexFile& ix() { return *handle; }

  void Open() { kv::OpenIndexFile(ix(), kName, key_length, duplicates); }

  // The program ended with the report and is started again.
  bool Restart() {
    handle.reset();  // the handle's cached pages go with it
    kv::ResetFileEngine();
    handle = std::make_unique<IndexFile>();
    return kv::fuzz::Survives([&] { Open(); }) && kv::LastOpOK;
  }

  void StepAll(bool forward) {
    kv::ResetKeyPosition(ix());
    int16_t rec_no = 0;
    IndexKey key;
    for (int i = 0; i < kMaxSteps; ++i) {
      forward ? kv::StepNextKey(ix(), rec_no, key) : kv::StepPrevKey(ix(), rec_no, key);
      if (!kv::LastOpOK) return;
      if (seen.size() < 64) seen.emplace_back(key, rec_no);
    }
  }

  // A key to look for: one met while stepping, or a variant of it.
  IndexKey KeyFor(uint8_t param, int16_t& rec_no) {
    if (seen.empty()) {
      rec_no = static_cast<int16_t>(param + 1);
      return IndexKey(std::string(param % 8, static_cast<char>('A' + param % 26)));
    }
    const auto& [key, rec] = seen[param % seen.size()];
    rec_no = rec;
    IndexKey k = key;
    switch (param / 8 % 4) {
      case 1:  // just after it
        k.Assign(k.str() + "!");
        rec_no = static_cast<int16_t>(rec_no + 1);
        break;
      case 2:  // a prefix
        k.SetLength(k.size() / 2);
        break;
      case 3:  // too long for the index
        k.Assign(k.str() + std::string(60, 'Z'));
        break;
    }
    return k;
  }

  void Run(uint8_t op) {
    const uint8_t param = op & 0x1F;
    int16_t rec_no = 0;
    IndexKey key = KeyFor(param, rec_no);
    switch (op >> 5) {
      case 0:
        kv::FindExactKey(ix(), rec_no, key);
        break;
      case 1:
        kv::FindKeyAtLeast(ix(), rec_no, key);
        break;
      case 2:
        for (int i = 0; i <= param; ++i) kv::StepNextKey(ix(), rec_no, key);
        break;
      case 3:
        for (int i = 0; i <= param; ++i) kv::StepPrevKey(ix(), rec_no, key);
        break;
      case 4:
        kv::InsertKey(ix(), rec_no, key);
        break;
      case 5:
        kv::RemoveKey(ix(), rec_no, key);
        break;
      case 6:
        if (param & 1) {
          StepAll((param & 2) != 0);
        } else {
          kv::ResetKeyPosition(ix());
          kv::CheckIndexTree(ix());
        }
        break;
      case 7:
        kv::CloseIndexFile(ix());
        Open();
        break;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::fuzz::ByteReader in(data, size);
  const uint8_t options = in.Byte();
  const uint8_t room = in.Byte();
  std::vector<uint8_t> ops;
  for (int i = 0; i < kOperations; ++i) ops.push_back(in.Byte());
  std::vector<uint8_t> file = in.Rest();

  kv::fuzz::ServicesScope scope;
  kv::ResetFileEngine();
  const size_t file_size = file.size();
  scope.files.files[kName] = std::move(file);
  if (options & 0x10) scope.files.room = file_size + static_cast<size_t>(room) * 64;

  static constexpr int16_t kKeyLengths[] = {kv::MaxKeyLength, kv::MaxKeyLength, 20, 3};
  Walk walk;
  walk.key_length = kKeyLengths[(options >> 1) & 3];
  walk.duplicates = (options & 1) != 0;
  if (!walk.Restart()) return 0;
  kv::CheckIndexTree(walk.ix());
  const auto survive = [&](const std::function<void()>& body) {
    return kv::fuzz::Survives(body) || walk.Restart();
  };
  if (!survive([&] { walk.StepAll(true); })) return 0;
  if (!survive([&] { walk.StepAll(false); })) return 0;
  for (uint8_t op : ops)
    if (!survive([&] { walk.Run(op); })) return 0;
  kv::CheckIndexTree(walk.ix());
  kv::fuzz::Survives([&] { kv::CloseIndexFile(walk.ix()); });
  // The handle forgets its cached pages when it goes; the cache starts empty
  // for the next input.
  kv::ResetFileEngine();
  return 0;
}
