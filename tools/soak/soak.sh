#!/usr/bin/env bash
# A soak of the product for a maintainer, never part of CI: for the minutes given, at once,
#   - every fuzz target of a fuzz-only build (libFuzzer's full instrumentation) with fresh
#     mutation seeds (SORVELIN_FUZZ_SEED=0), each for an equal share of the time, over a
#     corpus kept between soaks in build/soak/corpus/<target> and its seed folder; a crash,
#     leak, timeout or out-of-memory stops that target and keeps the input;
#   - the independent host (tools/plughost) on the optimised bundle, as VST 3 and as
#     VST 2.4: "stress" with every case for seeds 1, 2, 3, ... (each run on an X server of
#     its own, for the editor case) and "state-roundtrip --check-audio" with many random
#     rounds per seed;
#   - 1,000 creations and destructions of the product in one process, the editor opened
#     and closed on every tenth (tools/soak/ZSoakInstances.cpp): resident memory, threads,
#     windows and X resources after the last against after the first 10;
#   - the scripted host run (tools/hostrun) of a sanitizer build with the real-time guard,
#     5 minutes of audio through each entry (VST 3, VST 2.4, AAX) at 512 frames, one after
#     another (about a quarter of an hour whatever --minutes says).
# Then a summary (build/soak/summary.txt too); non-zero when anything failed. What a finding
# needs to be reproduced is kept in build/soak/findings/<time of the run>/.
#
#   tools/soak/soak.sh [--minutes N]        # default 30
#
# Parallel jobs follow the processors and the available memory as in ./test.sh (one per
# 2 GiB, each fuzz process may hold 2 GiB); SORVELIN_JOBS sets them instead. A quarter of
# them (at least one) run the host, one the instances, the rest the fuzz targets.
# SORVELIN_PLUGHOST names a host binary built elsewhere instead of build/plughost/plughost.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup/packages.sh

usage() {
  echo "usage: tools/soak/soak.sh [--minutes N]   (N whole minutes, default 30)" >&2
  exit 2
}
minutes=30
while [ $# -gt 0 ]; do
  case $1 in
    --minutes) [ $# -ge 2 ] || usage; minutes=$2; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || usage

sorvelin_install_packages "${sorvelin_build_packages[@]}" "${sorvelin_test_packages[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

soak=build/soak
fuzzbuild=$soak/fuzz
release=$soak/release
run=$(date +%Y%m%d-%H%M%S)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo '?')
git diff --quiet HEAD 2>/dev/null || commit="$commit with changes"
logs=$soak/logs/$run
findings=$soak/findings/$run
mkdir -p "$logs/fuzz" "$logs/host" "$soak/corpus"

# ---- Builds (before the clock starts) --------------------------------------------------

# A folder first configured with another compiler is configured afresh.
configure() {
  local dir=$1 cc=$2 cxx=$3
  shift 3
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$(command -v "$cxx")\$" "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DSORVELIN_WERROR=ON "$@" >/dev/null
}
# A build step's output goes to the run's build log, shown in part when the step fails.
built() {
  [ -z "$1" ] || echo "   $1"
  shift
  if ! "$@" >>"$logs/build.log" 2>&1; then
    tail -n 40 "$logs/build.log" >&2
    echo "soak: the build failed (whole log in $logs/build.log)" >&2
    exit 1
  fi
}
echo "== [$(date +%H:%M:%S)] building (log in $logs/build.log)"
# The fuzz targets alone, optimised a little for more executions a second than the test
# build's (unoptimised, edge counters only) gives.
built "fuzz targets in $fuzzbuild" configure "$fuzzbuild" clang clang++ -DSORVELIN_FUZZERS=ON -DSORVELIN_CHECK_OPTIMISATION=-O1
built "" cmake --build "$fuzzbuild" -j "$(sorvelin_jobs sanitizer)" --target sorvelin_fuzz
built "bundle and instance driver in $release" configure "$release" gcc g++ -DCMAKE_BUILD_TYPE=Release -DSORVELIN_TESTS=OFF -DSORVELIN_BENCHMARKS=OFF
built "" cmake --build "$release" -j "$(sorvelin_jobs plain)" --target sorvelin_bundle soakinstances
# The host run reads the real-time guard, which only the sanitizer configurations have.
guardbuild=$soak/guard
built "scripted host run in $guardbuild" configure "$guardbuild" clang clang++ -DSORVELIN_SANITIZE=address \
  -DSORVELIN_BENCHMARKS=OFF -DSORVELIN_FUZZERS=OFF
built "" cmake --build "$guardbuild" -j "$(sorvelin_jobs sanitizer)" --target hostrun
bundle=$release/Sorvelin.vst3
library=$bundle/Contents/x86_64-linux/Sorvelin.so
plughost=${SORVELIN_PLUGHOST:-build/plughost/plughost}
if [ -z "${SORVELIN_PLUGHOST:-}" ] &&
  { [ ! -x "$plughost" ] || [ -n "$(find tools/plughost -newer "$plughost" -print -quit)" ]; }; then
  # The host's own script; CMake takes the compiler launcher (the shared ccache) from the
  # environment.
  if command -v ccache >/dev/null; then
    built "independent host in build/plughost" env CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache \
      tools/plughost/build.sh build/plughost
  else
    built "independent host in build/plughost" tools/plughost/build.sh build/plughost
  fi
fi
[ -x "$plughost" ] || { echo "soak: no independent host at $plughost" >&2; exit 1; }

# ---- The run ------------------------------------------------------------------------------

jobs=$(sorvelin_jobs sanitizer)
hostjobs=$((jobs / 4 > 0 ? jobs / 4 : 1))
fuzzjobs=$((jobs - hostjobs - 1 > 0 ? jobs - hostjobs - 1 : 1))
seconds=$((minutes * 60))
start=$SECONDS
deadline=$((start + seconds))
mapfile -t targets < <(grep -v '^$' "$fuzzbuild/fuzz_targets.txt")
# Equal shares: each fuzz lane runs its targets one after another within the time.
per_lane=$(((${#targets[@]} + fuzzjobs - 1) / fuzzjobs))
share=$((seconds / per_lane > 0 ? seconds / per_lane : 1))
rounds=20
echo "== [$(date +%H:%M:%S)] soaking for $minutes min: $jobs jobs ($fuzzjobs fuzz, $hostjobs host, 1 instances);" \
  "${#targets[@]} fuzz targets, ${share} s each; logs in $logs"

lanes=()
stop_lanes() {
  local pid
  for pid in "${lanes[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true; done
}
trap 'stop_lanes; exit 130' INT TERM

# One fuzz target: "<target> <executions> <status> [<kept input>]" on the lane's result file.
fuzz_target() {
  local binary=$1 seeds=$2 out=$3 name corpus artifacts log status=0 kind=ok input="" runs
  name=$(basename "$binary")
  corpus=$soak/corpus/$name
  artifacts=$findings/fuzz/$name/
  log=$logs/fuzz/$name.log
  mkdir -p "$corpus" "$artifacts"
  local dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  "$binary" -seed=0 -max_total_time="$share" -timeout=60 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts" "${dirs[@]}" </dev/null >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$log" | tr -d '#' | sort -n | tail -1)
  if [ "$status" -ne 0 ]; then
    input=$(find "$artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | head -1)
    kind=$([ -n "$input" ] && basename "$input" | cut -d- -f1 || echo "error")
    cp "$log" "$artifacts/log"
  fi
  rmdir "$artifacts" 2>/dev/null || true
  echo "$name ${runs:-0} $kind $input" >>"$out"
}
fuzz_lane() {
  local lane=$1 i binary seeds
  for ((i = lane; i < ${#targets[@]}; i += fuzzjobs)); do
    IFS=$'\t' read -r binary seeds <<<"${targets[$i]}"
    fuzz_target "$binary" "$seeds" "$logs/fuzz.results.$lane"
  done
}

# One host command: "<command> <format> <seed> <rounds> <status>" on the lane's result file;
# a failure keeps its log and the command line that repeats it.
host_command() {
  local out=$1 what=$2 format=$3 seed=$4 log status=0 n=0
  shift 4
  log=$logs/host/$what-$format-$seed.log
  local args=()
  [ "$format" = vst2 ] && args=(--format vst2)
  local target=$bundle
  [ "$format" = vst2 ] && target=$library
  local command
  if [ "$what" = stress ]; then
    command=(tools/testing/own_x_server.sh "$plughost" stress "$target" "${args[@]}" --seed "$seed")
  else
    command=("$plughost" state-roundtrip "$target" "${args[@]}" --rounds "$rounds" --seed "$seed" --check-audio)
    n=$rounds
  fi
  "${command[@]}" </dev/null >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    mkdir -p "$findings/host"
    cp "$log" "$findings/host/"
    printf '%q ' "${command[@]}" >"$findings/host/$what-$format-$seed.command"
  fi
  echo "$what $format $seed $n $status" >>"$out"
}
host_lane() {
  local lane=$1 seed what format
  for ((seed = lane + 1; SECONDS < deadline; seed += hostjobs)); do
    for what in stress state-roundtrip; do
      for format in vst3 vst2; do
        [ "$SECONDS" -lt "$deadline" ] || return 0
        host_command "$logs/host.results.$lane" "$what" "$format" "$seed"
      done
    done
  done
}

instances_lane() {
  local status=0
  tools/testing/own_x_server.sh "$release/bin/soakinstances" --instances 1000 --editor-every 10 "$library" \
    </dev/null >"$logs/instances.log" 2>&1 || status=$?
  echo "$status" >"$logs/instances.status"
  if [ "$status" -ne 0 ]; then
    mkdir -p "$findings"
    cp "$logs/instances.log" "$findings/instances.log"
  fi
}

# Each entry for 5 minutes of audio, unpaced: "<format> <status>" on the lane's result file.
hostrun_lane() {
  local format status
  for format in vst3 vst2 aax; do
    status=0
    tools/testing/own_x_server.sh "$guardbuild/bin/hostrun" --format "$format" --block 512 --seconds 300 --speed 0 \
      </dev/null >"$logs/hostrun-$format.log" 2>&1 || status=$?
    echo "$format $status" >>"$logs/hostrun.results"
    if [ "$status" -ne 0 ]; then
      mkdir -p "$findings"
      cp "$logs/hostrun-$format.log" "$findings/hostrun-$format.log"
    fi
  done
}

# Each lane in a process group of its own, so that an interruption stops what it started.
set -m
instances_lane &
lanes+=($!)
hostrun_lane &
lanes+=($!)
for ((k = 0; k < hostjobs; ++k)); do
  host_lane "$k" &
  lanes+=($!)
done
for ((k = 0; k < fuzzjobs; ++k)); do
  fuzz_lane "$k" &
  lanes+=($!)
done
set +m
for pid in "${lanes[@]}"; do wait "$pid" || true; done
trap - INT TERM
elapsed=$((SECONDS - start))

# ---- Summary ------------------------------------------------------------------------------

failures=()
summary=$logs/summary.txt
{
  echo "== soak of $commit: $((elapsed / 60)) min $((elapsed % 60)) s" \
    "($minutes asked), $jobs jobs: $fuzzjobs fuzz, $hostjobs host, 1 instances"

  cat "$logs"/fuzz.results.* 2>/dev/null | sort >"$logs/fuzz.results" || true
  total=$(awk '{ s += $2 } END { print s + 0 }' "$logs/fuzz.results")
  echo "-- fuzz: $(wc -l <"$logs/fuzz.results") of ${#targets[@]} targets, $share s each, $total executions" \
    "(corpus in $soak/corpus)"
  while read -r name runs kind input; do
    printf '   %-40s %12s  %s\n' "$name" "$runs" "$kind${input:+ $input}"
    [ "$kind" = ok ] || failures+=("fuzz $name: $kind${input:+, input $input}, log $findings/fuzz/$name/log")
  done <"$logs/fuzz.results"

  cat "$logs"/host.results.* 2>/dev/null | sort -k1,1 -k2,2 -k3,3n >"$logs/host.results" || true
  echo "-- independent host ($plughost):"
  for what in stress state-roundtrip; do
    for format in vst3 vst2; do
      awk -v w="$what" -v f="$format" '$1 == w && $2 == f { n++; r += $4; if ($5 != 0) bad++;
          if (min == "" || $3 < min) min = $3; if ($3 > max) max = $3 }
        END { if (!n) { printf "   %s %s: not run\n", w, f; exit }
          printf "   %s %s: %d seeds (%d..%d)%s, %d failed\n", w, f, n, min, max,
            (r ? sprintf(", %d random rounds (%d a seed)", r, r / n) : ""), bad }' "$logs/host.results"
    done
  done
  # The host's warnings fail nothing; each kind is named once.
  grep -h '"severity": "warn"' "$logs"/host/stress-*.log 2>/dev/null | grep -o '"case": "[^"]*", "severity": "warn", "what": "[^"]*"' |
    sed -e 's/"case": "\([^"]*\)", "severity": "warn", "what": "\([^"]*\)"/\1: \2/' | sort | uniq -c |
    sed 's/^ *\([0-9]*\) \(.*\)/   warning (\1 runs) \2/' || true
  while read -r what format seed n status; do
    [ "$status" -eq 0 ] ||
      failures+=("host $what $format seed $seed: status $status; repeat with $(cat "$findings/host/$what-$format-$seed.command")")
  done <"$logs/host.results"

  echo "-- instances (VST 3, one process):"
  awk '{ v[$1] = $2 } /^failure / { sub(/^failure /, ""); bad = bad "   failed: " $0 "\n" }
    END {
      if (!("instances" in v)) { print "   did not finish"; printf "%s", bad; exit }
      printf "   %d created and destroyed, %d of them with the editor opened and closed\n", v["instances"], v["editors"]
      printf "   resident memory %.1f MiB after the first 10, %.1f MiB after the last (%+.2f MiB)\n",
        v["after_10_rss_kib"] / 1024, v["after_last_rss_kib"] / 1024, v["rss_growth_mib"]
      printf "   after the first 10 and after the last: threads %d and %d, windows %d and %d", v["after_10_threads"],
        v["after_last_threads"], v["after_10_windows"], v["after_last_windows"]
      if ("after_last_x_resources" in v)
        printf ", X clients %d and %d, X resources %d and %d", v["after_10_x_clients"], v["after_last_x_clients"],
          v["after_10_x_resources"], v["after_last_x_resources"]
      printf "\n%s", bad
    }' "$logs/instances.log"
  status=$(cat "$logs/instances.status" 2>/dev/null || echo "not run")
  [ "$status" = 0 ] || failures+=("instances: status $status, log $logs/instances.log")

  echo "-- scripted host run (5 min of audio an entry, 512 frames):"
  while read -r format status; do
    awk -v f="$format" -v s="$status" '{ v[$1] = $2 }
      END { printf "   %s: status %s, %d blocks, %d automation points, %d MIDI events, %d editor openings, %d preset loads, %d state loads, dry while moving %d, guard faults %d\n",
        f, s, v["blocks"], v["automation_points"], v["midi_events"], v["editor_openings"], v["preset_loads"], v["state_loads"],
        v["dry_blocks_moving"], v["guard_waits"] + v["guard_retries"] + v["guard_allocations"] + v["guard_frees"] +
        v["guard_off_thread_acquisitions"] + v["guard_dry_blocks_unmarked"] }' "$logs/hostrun-$format.log"
    [ "$status" = 0 ] || failures+=("hostrun $format: status $status, log $findings/hostrun-$format.log")
  done < <(cat "$logs/hostrun.results" 2>/dev/null || true)

  if [ ${#failures[@]} -gt 0 ]; then
    echo "== ${#failures[@]} failed"
    printf '   %s\n' "${failures[@]}"
  else
    echo "== nothing failed"
  fi
} | tee "$summary"
cp "$summary" "$soak/summary.txt"
grep -q '^== nothing failed' "$summary"
