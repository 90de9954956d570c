#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a short fixed number of runs over its seeds.
set -euo pipefail
build=$1
runs=${SORVELIN_FUZZ_RUNS:-3000}
shopt -s nullglob
for f in "$build"/bin/*_fuzz; do
  name=$(basename "$f")
  corpus=$(mktemp -d)
  seeds=$(find library plugin modules product -type d -name "${name}_corpus" 2>/dev/null | head -n 1 || true)
  [ -n "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name ($runs runs)"
  "$f" -runs="$runs" -max_len=65536 -rss_limit_mb=2048 "$corpus" 2>"$corpus.log" || { tail -n 60 "$corpus.log"; exit 1; }
  rm -rf "$corpus" "$corpus.log"
done
