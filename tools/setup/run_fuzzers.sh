#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a short fixed number of runs over its seeds,
# as many at once as there are processors and 2 GiB shares of available memory (each may
# hold up to 2 GiB; SORVELIN_JOBS when set): each target is one single-threaded process,
# so on two cores this halves the stage. A target whose runs are
# slow (a whole plug-in restructured per input) stops at a time limit (10 s) instead, so one
# target cannot hold the stage for minutes.
# The seed of libFuzzer's mutations is fixed (SORVELIN_FUZZ_SEED, default 1) so that a CI
# run is repeatable; SORVELIN_FUZZ_SEED=0 picks a new one each run, for longer soaks.
# The build lists its targets in fuzz_targets.txt: the binary, then the seed folder that
# sits beside the target's source (it may not exist yet).
set -euo pipefail
build=$1
runs=${SORVELIN_FUZZ_RUNS:-3000}
seconds=${SORVELIN_FUZZ_SECONDS:-10}
seed=${SORVELIN_FUZZ_SEED:-1}
# A limit for each input (libFuzzer's own is 20 minutes): a seed that hangs or turns slow
# fails the stage instead of holding it.
input_timeout=${SORVELIN_FUZZ_INPUT_TIMEOUT:-30}
source "$(dirname "$0")/packages.sh"
jobs=$(sorvelin_jobs sanitizer)
list="$build/fuzz_targets.txt"
[ -f "$list" ] || { echo "No fuzz target list in $build: configure it with -DSORVELIN_FUZZERS=ON" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One target: its own corpus copy and log; a failure leaves the log's tail in $scratch/<name>.failed.
run_target() {
  local binary=$1 seeds=$2 name corpus
  name=$(basename "$binary")
  corpus="$scratch/$name.corpus"
  mkdir -p "$corpus"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  if ! "$binary" -seed="$seed" -runs="$runs" -max_total_time="$seconds" -timeout="$input_timeout" -max_len=65536 -rss_limit_mb=2048 "$corpus" </dev/null 2>"$scratch/$name.log"; then
    tail -n 60 "$scratch/$name.log" >"$scratch/$name.failed"
  fi
  rm -rf "$corpus" "$scratch/$name.log"
}

while IFS=$'\t' read -r binary seeds; do
  [ -n "$binary" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "-- $(basename "$binary") ($runs runs or $seconds s)"
  run_target "$binary" "$seeds" &
done <"$list"
wait

status=0
for failed in "$scratch"/*.failed; do
  [ -e "$failed" ] || continue
  cat "$failed"
  echo "FAILED: fuzz target $(basename "$failed" .failed) (log above)" >&2
  status=1
done
exit "$status"
