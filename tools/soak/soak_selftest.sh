#!/usr/bin/env bash
# Checks that the soak script reports what went wrong instead of passing, and keeps its
# clock: it runs tools/soak/soak.sh for a few seconds on stand-ins (no build), with three
# lanes at once and with one:
#   - a fuzz target that runs, one that does not exist, one that dies at start-up;
#   - a host whose "stress" never returns as VST 3;
#   - an instance driver that reports cleanly;
#   - a host run that is clean through VST 3, records faults through VST 2.4 and overruns
#     through AAX;
# and once more with three lanes, where a host lane and a fuzz lane die part-way (their
# stand-ins kill the lane's shell).
# Each run must exit non-zero, name every broken stand-in and end within its seconds, the
# grace, the bound's kill-after and a few seconds; the working ones must pass.
#   tools/soak/soak_selftest.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
work=$(mktemp -d)
trap '[ -n "${SOAK_SELFTEST_KEEP:-}" ] || rm -rf "$work"' EXIT

mkdir -p "$work/fuzz" "$work/release/bin" "$work/release/Sorvelin.vst3/Contents/x86_64-linux"
: >"$work/release/Sorvelin.vst3/Contents/x86_64-linux/Sorvelin.so"
# Kills the soak lane a stand-in runs in: its nearest ancestor shell that leads its process
# group (the soak starts each lane in a group of its own).
cat >"$work/kill_lane" <<'EOF2'
p=$PPID
while [ "$p" -gt 1 ]; do
  read -r pid comm state ppid pgrp rest <"/proc/$p/stat"
  if [ "$comm" = "(bash)" ] && [ "$pid" = "$pgrp" ]; then kill -KILL "$pid"; exit 0; fi
  p=$ppid
done
EOF2
cat >"$work/fuzz/Runs_fuzz" <<'EOF2'
#!/bin/sh
echo "stat::number_of_executed_units: 42"
EOF2
cat >"$work/fuzz/DiesAtStart_fuzz" <<'EOF2'
#!/bin/sh
echo "==1==AddressSanitizer: failed to start" >&2
exit 1
EOF2
cat >"$work/fuzz/EndsItsLane_fuzz" <<EOF2
#!/bin/sh
. "$work/kill_lane"
EOF2
cp "$work/fuzz/Runs_fuzz" "$work/fuzz/Later_fuzz"
cat >"$work/plughost" <<'EOF2'
#!/bin/sh
# "stress" as VST 3 hangs; everything else passes.
case " $* " in
  *" stress "*) case " $* " in *" vst2 "*) exit 0 ;; *) exec sleep 1000 ;; esac ;;
esac
exit 0
EOF2
cat >"$work/dying_plughost" <<EOF2
#!/bin/sh
# The first state round trip kills its lane; everything else passes.
case " \$* " in
  *" state-roundtrip "*) . "$work/kill_lane" ;;
esac
exit 0
EOF2
cat >"$work/release/bin/soakinstances" <<'EOF2'
#!/bin/sh
printf 'instances 10\neditors 1\nasked 10\nafter_10_rss_kib 1000\nafter_last_rss_kib 1000\nrss_growth_mib 0\n'
printf 'after_10_threads 1\nafter_last_threads 1\nafter_10_windows 0\nafter_last_windows 0\nresult ok\n'
EOF2
cat >"$work/hostrun" <<'EOF2'
#!/bin/sh
# Clean through VST 3, faults recorded through VST 2.4, never ends through AAX.
printf 'blocks 100\nguard_waits 0\n'
case " $* " in
  *" vst2 "*) exit 1 ;;
  *" aax "*) exec sleep 1000 ;;
esac
exit 0
EOF2
cat >"$work/clean_hostrun" <<'EOF2'
#!/bin/sh
printf 'blocks 100\nguard_waits 0\n'
EOF2
chmod +x "$work"/fuzz/*_fuzz "$work/plughost" "$work/dying_plughost" "$work/release/bin/soakinstances" \
  "$work/hostrun" "$work/clean_hostrun"
printf '%s\t%s\n' "$work/fuzz/Runs_fuzz" "$work/none" "$work/fuzz/NoSuch_fuzz" "$work/none" \
  "$work/fuzz/DiesAtStart_fuzz" "$work/none" >"$work/targets.txt"
printf '%s\t%s\n' "$work/fuzz/Runs_fuzz" "$work/none" "$work/fuzz/EndsItsLane_fuzz" "$work/none" \
  "$work/fuzz/Later_fuzz" "$work/none" >"$work/dying_targets.txt"

failed=0
failed_before=0
grace=2
kill_after=10
# Runs the soak: check NAME JOBS SECONDS PLUGHOST HOSTRUN TARGETS; the summary lands in
# $work/out-NAME/summary.txt.
check() {
  local name=$1 jobs=$2 seconds=$3 host=$4 run=$5 list=$6
  local out=$work/out-$name status=0 began=$SECONDS
  SORVELIN_JOBS=$jobs SORVELIN_PLUGHOST=$host "$root/tools/soak/soak.sh" --seconds "$seconds" --grace "$grace" \
    --instances 10 --fuzz-build "$work/fuzz" --targets "$list" --release "$work/release" --hostrun "$run" \
    --hostrun-margin 0 --out "$out" >"$work/log-$name" 2>&1 || status=$?
  failed_before=$failed
  local took=$((SECONDS - began)) bound=$((seconds + grace + kill_after + 5))
  summary=$out/summary.txt
  here="soak self-test ($name, $jobs jobs)"
  if [ "$status" -eq 0 ]; then
    echo "$here: the soak passed with broken stand-ins" >&2
    failed=1
  fi
  if [ "$took" -gt "$bound" ]; then
    echo "$here: the soak took $took s, more than its $seconds s, the grace, the kill-after and 5 s ($bound s)" >&2
    failed=1
  fi
}
expect() {
  grep -qF -- "$1" "$summary" 2>/dev/null && return 0
  echo "$here: the summary does not say \"$1\"" >&2
  failed=1
}
refuse() {
  grep -qE -- "$1" "$summary" 2>/dev/null || return 0
  echo "$here: $2" >&2
  failed=1
}
show() {
  [ "$failed" -eq "$failed_before" ] && return 0
  echo "--- soak output ($here):" >&2
  cat "$work/log-$1" >&2
}

# Broken stand-ins, three lanes and one: the host run's window is the second half of its
# lane with three, the last quarter with one.
for lanes in 3 1; do
  seconds=6
  [ "$lanes" = 1 ] && seconds=16
  check "broken-$lanes" "$lanes" "$seconds" "$work/plughost" "$work/hostrun" "$work/targets.txt"
  expect "fuzz NoSuch_fuzz: could-not-start"
  expect "fuzz DiesAtStart_fuzz: could-not-start"
  expect "host stress vst3 seed 1: timed out"
  expect "Runs_fuzz"
  expect "hostrun vst2: status 1"
  expect "hostrun aax: timed out"
  expect "repeat with tools/testing/own_x_server.sh $work/hostrun --format aax"
  refuse "hostrun vst3:" "a clean host run failed"
  refuse "fuzz Runs_fuzz:" "the working target failed"
  refuse "host state-roundtrip .*seed .*status" "a passing host command failed"
  refuse "^   instances: " "the instances failed"
  refuse "died part-way|left no result" "a lane that ended was taken for dead"
  show "broken-$lanes"
done

# Lanes that die part-way: the host lane at its first state round trip, the fuzz lane at
# its second target.
check dying 3 6 "$work/dying_plughost" "$work/clean_hostrun" "$work/dying_targets.txt"
expect "host state-roundtrip vst3 seed 1: started, left no result; repeat with $work/dying_plughost state-roundtrip"
expect "lane host-0: died part-way"
expect "fuzz EndsItsLane_fuzz: started, left no result"
expect "fuzz Later_fuzz: left no result"
expect "lane fuzz-0: died part-way"
refuse "hostrun vst|lane hostrun|lane instances" "a lane that ended was taken for dead"
refuse "fuzz Runs_fuzz:" "the working target failed"
show dying

[ "$failed" -eq 0 ] && echo "soak self-test: every broken stand-in and dead lane was named, the working ones passed, every run kept its clock"
exit "$failed"
