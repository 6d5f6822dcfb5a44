#!/usr/bin/env bash
# Builds the programs and starts one in a working directory of its own, on a
# demo file set built from the edition's sample plant list:
#   ./run.sh        KVW, the woody-plant edition
#   ./run.sh kvg    KVG, the herbaceous-plant edition
# The working directory is build/demo/<edition>; the demo set DEMO is made
# there by the companion tool the first time, and kept afterwards.
set -euo pipefail
cd "$(dirname "$0")"
edition=${1:-kvw}
case "$edition" in kvw | kvg) ;; *) echo "usage: $0 [kvw|kvg]" >&2; exit 2 ;; esac
source_dir=$PWD
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target "$edition" "$edition-util" >/dev/null
workdir="build/demo/$edition"
mkdir -p "$workdir"
cd "$workdir"
case "$edition" in kvw) data_ext=DAT ;; kvg) data_ext=DHT ;; esac
if [ ! -e "DEMO.$data_ext" ]; then
  "$source_dir/build/$edition-util" import "$source_dir/data/$edition-demo.txt" DEMO
fi
exec "$source_dir/build/$edition"
