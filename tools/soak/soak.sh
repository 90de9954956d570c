#!/usr/bin/env bash
# A soak of the product for a maintainer, never part of CI: for the minutes given,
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
#   - the scripted host run (tools/hostrun) of a sanitizer build, where the real-time guard
#     records: through each entry (VST 3, VST 2.4, AAX) at 512 frames, one after another, an
#     equal share of its window each, paced at twice real time, with the audio seconds its
#     share leaves after a margin for start-up and teardown (--hostrun-margin, 8 s); a run
#     whose window gives an entry no more than the margin says so at its start and runs none.
# Then a summary (build/soak/summary.txt too); non-zero when anything failed. What a finding
# needs to be reproduced is kept in build/soak/findings/<time of the run>/.
#
#   tools/soak/soak.sh [--minutes N | --seconds N] [--grace S] [--instances N]
#                      [--fuzz-build DIR] [--targets FILE] [--release DIR] [--hostrun FILE]
#                      [--hostrun-margin S] [--out DIR]
#
# Every kind of work has its window of the run (below), and every command ends by its
# window's end plus the grace (default 120 s), so the soak ends by the run's end plus the
# grace and the 10 s a stopped command is given: one still running then is stopped and
# counted as a failure, by its command and seed, with the command line that repeats it.
# Every command records its start: a start without a result, a lane that never reached
# its end, and a fuzz target that leaves no result (it could not start, or its lane died)
# are failures too.
# --fuzz-build and --release take builds made elsewhere instead of building (--release
# holds Sorvelin.vst3 and bin/soakinstances); --hostrun takes a host run binary of a
# sanitizer build (without it, a soak that builds builds one, and one given both builds
# runs none); --targets takes a list of fuzz targets in the
# fuzz build's fuzz_targets.txt form (binary, tab, seed folder); --out writes the logs,
# corpus and summary there instead of build/soak. SORVELIN_PLUGHOST names a host binary
# built elsewhere instead of build/plughost/plughost. tools/soak/soak_selftest.sh runs the
# script on broken stand-ins and checks that it fails and names them.
#
# Parallel lanes follow the processors and the available memory as in ./test.sh (one per
# 2 GiB, each fuzz process may hold 2 GiB); SORVELIN_JOBS sets them instead. With four or
# more, a quarter of them (at least one) run the host, one the instances, one the host run,
# the rest the fuzz targets, all for the whole time; with three, the fuzz targets and the
# independent host run for the whole time beside a lane of the instances for the first
# half and the scripted host run for the second; with two, the fuzz targets run for the
# whole time beside the host, the instances and the host run, a third of the time each;
# with one, the four run one after another, a quarter each. Without a host run its time
# goes to the others.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/setup/packages.sh

usage() {
  echo "usage: tools/soak/soak.sh [--minutes N | --seconds N] [--grace S] [--instances N] [--fuzz-build DIR]" \
    "[--targets FILE] [--release DIR] [--hostrun FILE] [--hostrun-margin S] [--out DIR]" >&2
  exit 2
}
seconds=$((30 * 60))
grace=120
instances=1000
fuzzbuild=""
targets_file=""
release=""
hostrun=""
hostrun_margin=8
soak=build/soak
number() { [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "soak: $1 takes a whole positive number" >&2; usage; }; }
while [ $# -gt 0 ]; do
  case $1 in
    --minutes) number "$1" "${2:-}"; seconds=$(($2 * 60)); shift 2 ;;
    --seconds) number "$1" "${2:-}"; seconds=$2; shift 2 ;;
    --grace) number "$1" "${2:-}"; grace=$2; shift 2 ;;
    --instances) number "$1" "${2:-}"; instances=$2; shift 2 ;;
    --fuzz-build) [ $# -ge 2 ] || usage; fuzzbuild=$2; shift 2 ;;
    --targets) [ $# -ge 2 ] || usage; targets_file=$2; shift 2 ;;
    --release) [ $# -ge 2 ] || usage; release=$2; shift 2 ;;
    --hostrun) [ $# -ge 2 ] || usage; hostrun=$2; shift 2 ;;
    --hostrun-margin) [[ "${2:-}" =~ ^[0-9]+$ ]] || usage; hostrun_margin=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; soak=$2; shift 2 ;;
    *) usage ;;
  esac
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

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
if [ -z "$fuzzbuild" ] || [ -z "$release" ]; then
  sorvelin_install_packages "${sorvelin_build_packages[@]}" "${sorvelin_test_packages[@]}"
  echo "== [$(date +%H:%M:%S)] building (log in $logs/build.log)"
fi
if [ -z "$fuzzbuild" ]; then
  # The fuzz targets alone, optimised a little for more executions a second than the test
  # build's (unoptimised, edge counters only) gives.
  fuzzbuild=$soak/fuzz
  built "fuzz targets in $fuzzbuild" configure "$fuzzbuild" clang clang++ -DSORVELIN_FUZZERS=ON -DSORVELIN_CHECK_OPTIMISATION=-O1
  built "" cmake --build "$fuzzbuild" -j "$(sorvelin_jobs sanitizer)" --target sorvelin_fuzz
fi
# The host run reads the real-time guard, which only the sanitizer configurations have: a
# build of its own when the soak builds at all.
if [ -z "$hostrun" ] && { [ -z "$fuzzbuild" ] || [ -z "$release" ]; }; then
  built "scripted host run in $soak/guard" configure "$soak/guard" clang clang++ -DSORVELIN_SANITIZE=address \
    -DSORVELIN_BENCHMARKS=OFF -DSORVELIN_FUZZERS=OFF
  built "" cmake --build "$soak/guard" -j "$(sorvelin_jobs sanitizer)" --target hostrun
  hostrun=$soak/guard/bin/hostrun
fi
if [ -z "$release" ]; then
  release=$soak/release
  built "bundle and instance driver in $release" configure "$release" gcc g++ -DCMAKE_BUILD_TYPE=Release -DSORVELIN_TESTS=OFF -DSORVELIN_BENCHMARKS=OFF
  built "" cmake --build "$release" -j "$(sorvelin_jobs plain)" --target sorvelin_bundle soakinstances
fi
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
[ -n "$targets_file" ] || targets_file=$fuzzbuild/fuzz_targets.txt
[ -f "$targets_file" ] || { echo "soak: no fuzz target list at $targets_file" >&2; exit 1; }

# ---- The run ------------------------------------------------------------------------------

jobs=$(sorvelin_jobs sanitizer)
start=$SECONDS
deadline=$((start + seconds))
mapfile -t targets < <(grep -v '^$' "$targets_file")
[ "${#targets[@]}" -gt 0 ] || { echo "soak: no fuzz targets in $targets_file" >&2; exit 1; }
rounds=20
entries=(vst3 vst2 aax)

# The lanes at once never exceed the jobs the memory allows. Each kind of work gets a window
# of the run, "<kind>_start" to "<kind>_end" in seconds of this shell's clock; work that
# shares a lane follows one window after another.
hostjobs=1 fuzzjobs=1
if [ "$jobs" -ge 4 ]; then
  hostjobs=$((jobs / 4 > 0 ? jobs / 4 : 1))
  fuzzjobs=$((jobs - hostjobs - 1))
  [ -n "$hostrun" ] && fuzzjobs=$((fuzzjobs - 1))
  fuzz_start=$start fuzz_end=$deadline host_start=$start host_end=$deadline
  instances_start=$start instances_end=$deadline hostrun_start=$start hostrun_end=$deadline
  arrangement="$jobs lanes at once: $fuzzjobs fuzz, $hostjobs host, 1 instances$([ -n "$hostrun" ] && echo ", 1 host run" || true)"
elif [ "$jobs" -eq 3 ]; then
  fuzz_start=$start fuzz_end=$deadline host_start=$start host_end=$deadline instances_start=$start
  if [ -n "$hostrun" ]; then
    instances_end=$((start + seconds / 2)) hostrun_start=$instances_end hostrun_end=$deadline
    arrangement="3 lanes at once: 1 fuzz, 1 host, 1 instances then host run"
  else
    instances_end=$deadline
    arrangement="3 lanes at once: 1 fuzz, 1 host, 1 instances"
  fi
elif [ "$jobs" -eq 2 ]; then
  fuzz_start=$start fuzz_end=$deadline host_start=$start
  if [ -n "$hostrun" ]; then
    host_end=$((start + seconds / 3)) instances_start=$host_end instances_end=$((start + 2 * seconds / 3))
    hostrun_start=$instances_end hostrun_end=$deadline
    arrangement="2 lanes at once: 1 fuzz for the whole time; 1 host, then the instances, then the host run"
  else
    host_end=$((start + seconds / 2)) instances_start=$host_end instances_end=$deadline
    arrangement="2 lanes at once: 1 fuzz for the whole time; 1 host, then the instances"
  fi
else
  parts=3
  [ -n "$hostrun" ] && parts=4
  fuzz_start=$start fuzz_end=$((start + seconds / parts)) host_start=$fuzz_end host_end=$((start + 2 * seconds / parts))
  instances_start=$host_end instances_end=$((start + 3 * seconds / parts))
  hostrun_start=$instances_end hostrun_end=$deadline
  [ -n "$hostrun" ] || instances_end=$deadline
  arrangement="1 lane at a time: fuzz, then host, then the instances$([ -n "$hostrun" ] && echo ", then the host run" || true)"
fi
fuzz_seconds=$((fuzz_end - fuzz_start))
# Equal shares: each fuzz lane runs its targets one after another within its time.
per_lane=$(((${#targets[@]} + fuzzjobs - 1) / fuzzjobs))
share=$((fuzz_seconds / per_lane > 0 ? fuzz_seconds / per_lane : 1))

# The host run: an equal share of its window an entry, paced at twice real time, with the
# audio its share leaves after the margin (start-up, editor, teardown).
hostrun_pace=2
hostrun_share=0
hostrun_plan="not run (no host run binary given or built)"
if [ -n "$hostrun" ]; then
  hostrun_share=$(((hostrun_end - hostrun_start) / ${#entries[@]}))
  if [ "$hostrun_share" -le "$hostrun_margin" ]; then
    hostrun_plan="not run: the run is too short for it (its window gives ${hostrun_share} s an entry; an entry needs more than the margin of ${hostrun_margin} s)"
    hostrun=""
  else
    hostrun_plan="$hostrun_share s an entry, about $(((hostrun_share - hostrun_margin) * hostrun_pace)) s of audio at 512 frames"
  fi
fi
echo "== [$(date +%H:%M:%S)] soaking for $seconds s ($arrangement); ${#targets[@]} fuzz targets, ${share} s each;" \
  "host run: $hostrun_plan; logs in $logs"

# Seconds a command started now may run: to its window's end plus the grace (at least 1).
allowed() {
  local left=$(($1 + grace - SECONDS))
  echo $((left > 0 ? left : 1))
}
# Runs a command with a hard bound; the bound's stop is status 124 (137 after the kill).
kill_after=10
bounded() {
  local limit=$1
  shift
  timeout --kill-after=$kill_after "$limit" "$@"
}
timed_out() { [ "$1" -eq 124 ] || [ "$1" -eq 137 ]; }

# Every command writes "<what>\t<command that repeats it>" to its lane's start file before
# it runs and its result after; a lane writes its done file when it ends. A start without
# a result, or a lane without its done file, is a failure: the lane died under it.
started() {
  local lane=$1 what=$2
  shift 2
  printf '%s\t%s\n' "$what" "$(printf '%q ' "$@")" >>"$logs/starts.$lane"
}
lane_done() { echo "$2" >"$logs/lane.$1.done"; }
lane_names=()

lanes=()
stop_lanes() {
  local pid
  for pid in "${lanes[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true; done
}
trap 'stop_lanes; exit 130' INT TERM

# One fuzz target: "<target> <executions> <status> [<kept input>]" on the lane's result
# file, whatever happened to the target.
fuzz_target() {
  local lane=$1 binary=$2 seeds=$3 out=$4 name corpus artifacts log status=0 kind=ok input="" runs=""
  name=$(basename "$binary")
  corpus=$soak/corpus/$name
  artifacts=$findings/fuzz/$name/
  log=$logs/fuzz/$name.log
  mkdir -p "$corpus" "$artifacts"
  local dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  local command=("$binary" -seed=0 -max_total_time="$share" -timeout=60 -rss_limit_mb=2048 -malloc_limit_mb=2048
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts" "${dirs[@]}")
  started "$lane" "fuzz $name" "${command[@]}"
  bounded "$(allowed "$fuzz_end")" "${command[@]}" </dev/null >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$log" | tr -d '#' | sort -n | tail -1 || true)
  if [ "$status" -ne 0 ]; then
    input=$(find "$artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | head -1)
    if [ -n "$input" ]; then
      kind=$(basename "$input" | cut -d- -f1)
    elif timed_out "$status"; then
      kind="overran"
    elif [ -z "$runs" ]; then
      kind="could-not-start"
    else
      kind="error"
    fi
    cp "$log" "$artifacts/log" 2>/dev/null || true
  fi
  rmdir "$artifacts" 2>/dev/null || true
  echo "$name ${runs:-0} $kind $input" >>"$out"
}
fuzz_lane() {
  set +e
  local lane=$1 i binary seeds
  for ((i = lane; i < ${#targets[@]}; i += fuzzjobs)); do
    IFS=$'\t' read -r binary seeds <<<"${targets[$i]}"
    fuzz_target "fuzz-$lane" "$binary" "$seeds" "$logs/fuzz.results.$lane"
  done
  lane_done "fuzz-$lane" "its targets"
}

# One host command: "<command> <format> <seed> <rounds> <status>" on the lane's result file;
# a failure keeps its log and the command line that repeats it.
host_command() {
  local lane=$1 out=$2 what=$3 format=$4 seed=$5 log status=0 n=0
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
  started "$lane" "host $what $format seed $seed" "${command[@]}"
  bounded "$(allowed "$host_end")" "${command[@]}" </dev/null >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    mkdir -p "$findings/host"
    cp "$log" "$findings/host/"
    printf '%q ' "${command[@]}" >"$findings/host/$what-$format-$seed.command"
  fi
  echo "$what $format $seed $n $status" >>"$out"
}
host_lane() {
  set +e
  local lane=$1 seed what format last=none
  for ((seed = lane + 1; SECONDS < host_end; seed += hostjobs)); do
    for what in stress state-roundtrip; do
      for format in vst3 vst2; do
        if [ "$SECONDS" -ge "$host_end" ]; then
          lane_done "host-$lane" "$last"
          return 0
        fi
        host_command "host-$lane" "$logs/host.results.$lane" "$what" "$format" "$seed"
        last="seed $seed"
      done
    done
  done
  lane_done "host-$lane" "$last"
}

# Each entry for its share of the window: "<format> <status> <audio seconds>" on the
# lane's result file; a failure keeps its log and the command line that repeats it.
hostrun_lane() {
  set +e
  [ -n "$hostrun" ] || return 0
  local k format status audio entry_end
  for k in "${!entries[@]}"; do
    format=${entries[$k]}
    entry_end=$((hostrun_start + (k + 1) * hostrun_share))
    audio=$(((entry_end - SECONDS - hostrun_margin) * hostrun_pace))
    if [ "$audio" -lt 1 ]; then
      # An earlier lane's overrun took the share; that overrun is a failure of its own.
      echo "$format skipped 0" >>"$logs/hostrun.results"
      continue
    fi
    local command=(tools/testing/own_x_server.sh "$hostrun" --format "$format" --block 512 --seconds "$audio"
      --speed "$hostrun_pace")
    started hostrun "hostrun $format" "${command[@]}"
    status=0
    bounded "$(allowed "$entry_end")" "${command[@]}" </dev/null >"$logs/hostrun-$format.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
      mkdir -p "$findings"
      cp "$logs/hostrun-$format.log" "$findings/hostrun-$format.log"
      printf '%q ' "${command[@]}" >"$findings/hostrun-$format.command"
    fi
    echo "$format $status $audio" >>"$logs/hostrun.results"
  done
  lane_done hostrun "its entries"
}

instances_lane() {
  set +e
  local status=0
  # The driver stops making instances at its window's end; the bound stops a hung one.
  local left=$((instances_end - SECONDS))
  [ "$left" -gt 0 ] || left=1
  local command=(tools/testing/own_x_server.sh "$release/bin/soakinstances" --instances "$instances" --editor-every 10
    --seconds "$left" "$library")
  started instances "instances" "${command[@]}"
  bounded "$(allowed "$instances_end")" "${command[@]}" </dev/null >"$logs/instances.log" 2>&1 || status=$?
  echo "$status" >"$logs/instances.status"
  if [ "$status" -ne 0 ]; then
    mkdir -p "$findings"
    cp "$logs/instances.log" "$findings/instances.log"
  fi
  lane_done instances "the driver"
}

# Each lane in a process group of its own, so that an interruption stops what it started.
for ((k = 0; k < fuzzjobs; ++k)); do lane_names+=("fuzz-$k"); done
for ((k = 0; k < hostjobs; ++k)); do lane_names+=("host-$k"); done
lane_names+=(instances)
[ -n "$hostrun" ] && lane_names+=(hostrun)
set -m
if [ "$jobs" -ge 4 ]; then
  instances_lane &
  lanes+=($!)
  if [ -n "$hostrun" ]; then
    hostrun_lane &
    lanes+=($!)
  fi
  for ((k = 0; k < hostjobs; ++k)); do
    host_lane "$k" &
    lanes+=($!)
  done
  for ((k = 0; k < fuzzjobs; ++k)); do
    fuzz_lane "$k" &
    lanes+=($!)
  done
elif [ "$jobs" -eq 3 ]; then
  { instances_lane; hostrun_lane; } &
  lanes+=($!)
  host_lane 0 &
  lanes+=($!)
  fuzz_lane 0 &
  lanes+=($!)
elif [ "$jobs" -eq 2 ]; then
  fuzz_lane 0 &
  lanes+=($!)
  { host_lane 0; instances_lane; hostrun_lane; } &
  lanes+=($!)
else
  { fuzz_lane 0; host_lane 0; instances_lane; hostrun_lane; } &
  lanes+=($!)
fi
set +m
for pid in "${lanes[@]}"; do wait "$pid" || true; done
trap - INT TERM
elapsed=$((SECONDS - start))
# ---- Summary ------------------------------------------------------------------------------

failures=()
summary=$logs/summary.txt
{
  echo "== soak of $commit: $((elapsed / 60)) min $((elapsed % 60)) s ($seconds s asked), $arrangement"

  cat "$logs"/fuzz.results.* 2>/dev/null | sort >"$logs/fuzz.results" || true
  total=$(awk '{ s += $2 } END { print s + 0 }' "$logs/fuzz.results")
  ran=$(awk '$3 != "could-not-start"' "$logs/fuzz.results" | wc -l)
  echo "-- fuzz: $ran of ${#targets[@]} targets ran, up to $share s each, $total executions" \
    "(corpus in $soak/corpus)"
  while read -r name runs kind input; do
    printf '   %-40s %12s  %s\n' "$name" "$runs" "$kind${input:+ $input}"
    [ "$kind" = ok ] || failures+=("fuzz $name: $kind${input:+, input $input}, log $findings/fuzz/$name/log")
  done <"$logs/fuzz.results"
  for entry in "${targets[@]}"; do
    name=$(basename "${entry%%$'\t'*}")
    grep -q "^$name " "$logs/fuzz.results" || failures+=("fuzz $name: left no result")
  done

  cat "$logs"/host.results.* 2>/dev/null | sort -k1,1 -k2,2 -k3,3n >"$logs/host.results" || true
  echo "-- independent host ($plughost):"
  for what in stress state-roundtrip; do
    for format in vst3 vst2; do
      line=$(awk -v w="$what" -v f="$format" '$1 == w && $2 == f { n++; r += $4; if ($5 != 0) bad++;
          if (min == "" || $3 < min) min = $3; if ($3 > max) max = $3 }
        END { if (!n) { printf "   %s %s: not run\n", w, f; exit }
          printf "   %s %s: %d seeds (%d..%d)%s, %d failed\n", w, f, n, min, max,
            (r ? sprintf(", %d random rounds (%d a seed)", r, r / n) : ""), bad }' "$logs/host.results")
      echo "$line"
      case $line in *"not run"*) failures+=("host $what $format: not run") ;; esac
    done
  done
  # The host's warnings fail nothing; each kind is named once.
  grep -h '"severity": "warn"' "$logs"/host/stress-*.log 2>/dev/null | grep -o '"case": "[^"]*", "severity": "warn", "what": "[^"]*"' |
    sed -e 's/"case": "\([^"]*\)", "severity": "warn", "what": "\([^"]*\)"/\1: \2/' | sort | uniq -c |
    sed 's/^ *\([0-9]*\) \(.*\)/   warning (\1 runs) \2/' || true
  while read -r what format seed n status; do
    [ "$status" -eq 0 ] && continue
    why="status $status"
    timed_out "$status" && why="timed out (still running $grace s after its end)"
    failures+=("host $what $format seed $seed: $why; repeat with $(cat "$findings/host/$what-$format-$seed.command")")
  done <"$logs/host.results"

  echo "-- instances (VST 3, one process):"
  awk '{ v[$1] = $2 } /^failure / { sub(/^failure /, ""); bad = bad "   failed: " $0 "\n" }
    END {
      if (!("instances" in v)) { print "   did not finish"; printf "%s", bad; exit }
      printf "   %d created and destroyed (%d asked), %d of them with the editor opened and closed\n", v["instances"],
        v["asked"], v["editors"]
      printf "   resident memory %.1f MiB after the first 10, %.1f MiB after the last (%+.2f MiB)\n",
        v["after_10_rss_kib"] / 1024, v["after_last_rss_kib"] / 1024, v["rss_growth_mib"]
      printf "   after the first 10 and after the last: threads %d and %d, windows %d and %d", v["after_10_threads"],
        v["after_last_threads"], v["after_10_windows"], v["after_last_windows"]
      if ("after_last_x_resources" in v)
        printf ", X clients %d and %d, X resources %d and %d", v["after_10_x_clients"], v["after_last_x_clients"],
          v["after_10_x_resources"], v["after_last_x_resources"]
      printf "\n%s", bad
    }' "$logs/instances.log" 2>/dev/null || echo "   did not run"
  status=$(cat "$logs/instances.status" 2>/dev/null || echo "not run")
  if [ "$status" != 0 ]; then
    why="status $status"
    [ "$status" != "not run" ] && timed_out "$status" && why="timed out (still running $grace s after the end)"
    failures+=("instances: $why, log $logs/instances.log")
  fi

  echo "-- scripted host run (512 frames, paced at $hostrun_pace times real time):"
  [ -n "$hostrun" ] || echo "   $hostrun_plan"
  while read -r format status audio; do
    if [ "$status" = skipped ]; then
      echo "   $format: not run, no time left in its share"
      failures+=("hostrun $format: not run, an earlier overrun took its share")
      continue
    fi
    awk -v f="$format" -v s="$status" -v a="$audio" '{ v[$1] = $2 }
      END { printf "   %s: status %s, %d s of audio, %d blocks, %d automation points, %d MIDI events, %d editor openings, %d preset loads, %d state loads; waits %d, retries %d, allocations %d, frees %d, off-thread %d, unmarked dry blocks %d\n",
        f, s, a, v["blocks"], v["automation_points"], v["midi_events"], v["editor_openings"], v["preset_loads"], v["state_loads"],
        v["guard_waits"], v["guard_retries"], v["guard_allocations"], v["guard_frees"], v["guard_off_thread_acquisitions"],
        v["guard_dry_blocks_unmarked"] }' "$logs/hostrun-$format.log"
    [ "$status" = 0 ] && continue
    why="status $status"
    timed_out "$status" && why="timed out (still running $grace s after its share's end)"
    failures+=("hostrun $format: $why; log $findings/hostrun-$format.log; repeat with $(cat "$findings/hostrun-$format.command")")
  done < <(cat "$logs/hostrun.results" 2>/dev/null || true)

  # What a lane started and never finished: the lane died under it.
  for lane in "${lane_names[@]}"; do
    results=""
    case $lane in
      fuzz-*) results=$logs/fuzz.results.${lane#fuzz-} ;;
      host-*) results=$logs/host.results.${lane#host-} ;;
    esac
    count=0
    [ -n "$results" ] && [ -f "$results" ] && count=$(wc -l <"$results")
    [ "$lane" = hostrun ] && count=$(awk '$2 != "skipped"' "$logs/hostrun.results" 2>/dev/null | wc -l)
    [ "$lane" = instances ] && [ -f "$logs/instances.status" ] && count=1
    n=0
    if [ -f "$logs/starts.$lane" ]; then
      while IFS=$'\t' read -r what command; do
        n=$((n + 1))
        [ "$n" -gt "$count" ] && failures+=("$what: started, left no result; repeat with $command")
      done <"$logs/starts.$lane"
    fi
    [ -f "$logs/lane.$lane.done" ] || failures+=("lane $lane: died part-way, after $count results")
  done

  if [ ${#failures[@]} -gt 0 ]; then
    echo "== ${#failures[@]} failed"
    printf '   %s\n' "${failures[@]}"
  else
    echo "== nothing failed"
  fi
} | tee "$summary"
cp "$summary" "$soak/summary.txt"
grep -q '^== nothing failed' "$summary"
