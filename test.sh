#!/usr/bin/env bash
# Builds everything and runs every test: the unit and session tests of both
# editions (plain build with warnings as errors, then under AddressSanitizer
# and UndefinedBehaviorSanitizer), the end-to-end tests in tmux, and a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

echo "== plain build"
# Optimised without debug information: the tests build a third faster.
cmake -S . -B build "${generator[@]}" -DKV_WERROR=ON -DKV_BENCH=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build"
# The end-to-end tests run in the plain build only; they are not built here.
cmake -S . -B build-asan "${generator[@]}" -DKV_WERROR=ON -DKV_SANITIZE=ON -DKV_E2E=OFF \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e

# Can clang link a libFuzzer program? (Debian: libclang-rt-14-dev, which
# .ci/run installs.)
fuzzer_links() {
  local probe
  probe=$(mktemp -d "${TMPDIR:-/tmp}/kvprobe.XXXXXX")
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/p.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}

if ! command -v clang++ >/dev/null || ! fuzzer_links; then
  echo "== fuzz targets NOT RUN: clang++ with libFuzzer is missing (apt-get install clang libclang-rt-14-dev)" >&2
  # CI sets KV_REQUIRE_FUZZ=1: there a missing fuzzer is a failure.
  [ "${KV_REQUIRE_FUZZ:-0}" = 1 ] && exit 1
elif [ -d fuzz ] && [ -n "$(ls fuzz/*_fuzz.cpp 2>/dev/null)" ]; then
  echo "== fuzz targets"
  cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DKV_FUZZ=ON \
    -DKV_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  scripts/run-fuzzers build-fuzz "${KV_FUZZ_SECONDS:-20}"
fi
echo "== all tests passed"
