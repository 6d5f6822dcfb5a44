// Arbitrary bytes opened as a data file and used as the program uses one:
// records read and scanned, new records stored, records freed, the free chain
// walked and checked, the file closed and opened again. A damaged file may end
// in the engine's report; anything else (a crash, an access out of bounds, an
// endless loop) is a fault. After the report the program starts again on the
// file as it was left, and the next operation runs.
//
// Input: one byte of options (bits 0-1 the record length, bit 4 a disk that
// fills, with the next byte telling how soon), 24 bytes of operations, then
// the file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "edition.hpp"
#include "fuzz_support.hpp"
#include "store/byte_order.hpp"
#include "store/data_file.hpp"

namespace {

using kv::DataFile;

constexpr int kOperations = 24;
constexpr int kMaxScan = 512;
const char kName[] = "FUZZ.DAT";

struct Use {
  DataFile f;
  int16_t length;
  std::vector<uint8_t> buffer;

  void Open() { kv::OpenDataFile(f, kName, length); }

  // The program ended with the report and is started again.
  bool Restart() {
    f = DataFile{};
    kv::ResetDataFileEngine();
    return kv::fuzz::Survives([&] { Open(); }) && kv::LastOpOK;
  }

  // A record number the program could hold: one of the file's records.
  int16_t Pick(uint8_t param) const {
    const int16_t count = kv::RecordCount(f);
    if (count <= 1) return 0;
    return static_cast<int16_t>(1 + param % (count - 1));
  }

  bool InUse(int16_t n) {
    kv::ReadRecord(f, n, buffer);
    return kv::GetInt16LE(buffer.data()) == 0;
  }

  void Scan() {
    const int16_t count = kv::RecordCount(f);
    for (int16_t n = 1; n < count && n <= kMaxScan; ++n) InUse(n);
  }

  void Run(uint8_t op) {
    const uint8_t param = op & 0x1F;
    const int16_t n = Pick(param);
    int16_t got = 0;
    switch (op >> 5) {
      case 0:
        if (n != 0) InUse(n);
        break;
      case 1:
        kv::AllocateRecord(f, got);
        // The caller fills the record it was given.
        std::fill(buffer.begin(), buffer.end(), param);
        kv::PutInt16LE(buffer.data(), 0);
        kv::WriteRecord(f, got, buffer);
        break;
      case 2:
        std::fill(buffer.begin(), buffer.end(), static_cast<uint8_t>(param + 1));
        kv::PutInt16LE(buffer.data(), 0);
        kv::StoreNewRecord(f, got, buffer);
        break;
      case 3:
        // Only records in use are freed, as the program's delete does.
        if (n != 0 && InUse(n)) kv::FreeRecord(f, n);
        break;
      case 4:
        kv::CheckFreeChain(f);
        kv::LiveRecordCount(f);
        break;
      case 5:
        kv::CloseDataFile(f);
        Open();
        break;
      case 6:
        Scan();
        break;
      case 7:
        if (n != 0 && InUse(n)) kv::WriteRecord(f, n, buffer);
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
  kv::ResetDataFileEngine();
  const size_t file_size = file.size();
  scope.files.files[kName] = std::move(file);
  if (options & 0x10) scope.files.room = file_size + static_cast<size_t>(room) * 16;

  static constexpr int16_t kLengths[] = {kv::edition::RecordLength, 20, 8,
                                         kv::edition::RecordBufferSize};
  Use use;
  use.length = kLengths[options & 3];
  use.buffer.assign(static_cast<size_t>(use.length), 0);
  if (!use.Restart()) return 0;
  kv::CheckFreeChain(use.f);
  const auto survive = [&](const std::function<void()>& body) {
    return kv::fuzz::Survives(body) || use.Restart();
  };
  if (!survive([&] { use.Scan(); })) return 0;
  for (uint8_t op : ops)
    if (!survive([&] { use.Run(op); })) return 0;
  kv::CheckFreeChain(use.f);
  kv::fuzz::Survives([&] { kv::CloseDataFile(use.f); });
  kv::ResetDataFileEngine();
  return 0;
}
