#!/usr/bin/env bash
# Builds the programs and starts one in a working directory of its own, on a
# demo file set built from the edition's sample plant list:
#   ./run.sh        KVW, the woody-plant edition
#   ./run.sh kvg    KVG, the herbaceous-plant edition
# The working directory is build/demo/<edition>; the demo set DEMO is made
# there by the companion tool the first time, and kept afterwards (a newer
# plant list is announced, never copied over it). The program starts with
# DEMO open.
set -euo pipefail
cd "$(dirname "$0")"
edition=${1:-kvw}
case "$edition" in kvw | kvg) ;; *) echo "usage: $0 [kvw|kvg]" >&2; exit 2 ;; esac
source_dir=$PWD
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  # Once; later builds configure themselves again when a build file changes.
  echo "Configuring the build in build/ (the first run only) ..."
  log=$(mktemp "${TMPDIR:-/tmp}/kvconfigure.XXXXXX")
  if ! cmake -S . -B build "${generator[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  echo "Building $edition and $edition-util (the first time takes a while) ..."
fi
# The build tool shows its progress; a build with nothing to do says so.
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target "$edition" "$edition-util"
workdir="build/demo/$edition"
mkdir -p "$workdir"
cd "$workdir"
case "$edition" in kvw) data_ext=DAT ;; kvg) data_ext=DHT ;; esac
list="$source_dir/data/$edition-demo.txt"
if [ ! -e "DEMO.$data_ext" ]; then
  "$source_dir/build/$edition-util" import "$list" DEMO
elif [ "$list" -nt "DEMO.$data_ext" ]; then
  # DEMO may hold the user's own plants by now, so it is never replaced here.
  echo "The demo plant list is newer than the set DEMO built from it; to build DEMO again," >&2
  echo "remove $workdir/DEMO.* and run $0 once more." >&2
  sleep 2
fi
exec "$source_dir/build/$edition" DEMO
