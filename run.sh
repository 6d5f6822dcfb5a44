#!/usr/bin/env bash
# Builds the programs and starts one in a working directory of its own:
#   ./run.sh        KVW, the woody-plant edition
#   ./run.sh kvg    KVG, the herbaceous-plant edition
set -euo pipefail
cd "$(dirname "$0")"
edition=${1:-kvw}
case "$edition" in kvw | kvg) ;; *) echo "usage: $0 [kvw|kvg]" >&2; exit 2 ;; esac
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target "$edition" >/dev/null
workdir="demo/$edition"
mkdir -p "$workdir"
cd "$workdir"
exec "../../build/$edition"
