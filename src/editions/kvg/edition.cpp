/*
 * Fails the build if 341 or 16 * 50 + 83 = 883 exceeds 890.
 */
#include "edition.hpp"

namespace kv::edition {

static_assert(RecordLength + 0 <= RecordBufferSize);
static_assert(16 * MaxKeyLength + 83 <= RecordBufferSize);

}  // namespace kv::edition
