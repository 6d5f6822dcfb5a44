#include "exchange/free_chain.hpp"

#include <array>
#include <cstdint>

#include "store/byte_order.hpp"

namespace kv {

namespace {

// The records 1 .. RecordCount - 1 whose first word is not 0. A record that
// cannot be read counts as neither.
std::vector<int16_t> FreeRecordsOf(const DataFile& f) {
  std::vector<int16_t> free_records;
  std::array<uint8_t, edition::RecordBufferSize> buffer{};
  for (int r = 1; r < f.record_count; ++r) {
    const auto n = static_cast<int16_t>(r);
    if (TryReadRecord(f, n, buffer) != io::kOk) continue;
    if (GetInt16LE(buffer.data()) != 0) free_records.push_back(n);
  }
  return free_records;
}

}  // namespace

std::vector<std::string> CheckFreeChainAgainstRecords(const DataFile& f) {
  return CheckFreeChainAgainst(f, FreeRecordsOf(f));
}

std::vector<std::string> CheckFreeChainAgainst(const DataFile& f,
                                               const std::vector<int16_t>& free_records) {
  std::vector<int16_t> chain;
  std::vector<std::string> problems = CheckFreeChain(f, &chain);
  if (!problems.empty()) return problems;
  // The chain is sound and every record on it is free; it must also hold
  // every free record.
  std::vector<bool> on_chain(static_cast<size_t>(std::max<int16_t>(f.record_count, 1)), false);
  for (int16_t n : chain) on_chain[static_cast<size_t>(n)] = true;
  for (int16_t n : free_records) {
    if (!on_chain[static_cast<size_t>(n)])
      problems.push_back("free record " + std::to_string(n) + " is missing from the free chain");
  }
  return problems;
}

void RebuildFreeChain(DataFile& f) {
  const std::vector<int16_t> free_records = FreeRecordsOf(f);
  for (size_t i = 0; i < free_records.size(); ++i) {
    const int16_t n = free_records[i];
    const int16_t next = i + 1 < free_records.size() ? free_records[i + 1] : int16_t{-1};
    ReadRecord(f, n, RecordBuffer);
    PutInt16LE(&RecordBuffer[0], next);
    WriteRecord(f, n, RecordBuffer);
  }
  f.FreeHead = free_records.empty() ? int16_t{-1} : free_records.front();
  f.FreeCount = static_cast<int16_t>(free_records.size());
}

}  // namespace kv
