#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a short fixed number of runs over its seeds.
# The build lists its targets in fuzz_targets.txt: the binary, then the seed folder that
# sits beside the target's source (it may not exist yet).
set -euo pipefail
build=$1
runs=${SORVELIN_FUZZ_RUNS:-3000}
list="$build/fuzz_targets.txt"
[ -f "$list" ] || { echo "No fuzz target list in $build: configure it with -DSORVELIN_FUZZERS=ON" >&2; exit 1; }
while IFS=$'\t' read -r binary seeds; do
  [ -n "$binary" ] || continue
  name=$(basename "$binary")
  corpus=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name ($runs runs)"
  "$binary" -runs="$runs" -max_len=65536 -rss_limit_mb=2048 "$corpus" </dev/null 2>"$corpus.log" || {
    tail -n 60 "$corpus.log"
    echo "FAILED: fuzz target $name (log above)" >&2
    exit 1
  }
  rm -rf "$corpus" "$corpus.log"
done <"$list"
