#!/usr/bin/env bash
# Checks that the soak script reports what went wrong instead of passing: it runs
# tools/soak/soak.sh for a few seconds on stand-ins (no build): a fuzz target that runs, one
# that does not exist, one that dies at start-up, a host whose "stress" never returns, an
# instance driver that reports cleanly, and a host run that fails through one entry, once
# with three lanes at once and once with one.
# Each run must exit non-zero and name every broken stand-in; the working ones must pass.
#   tools/soak/soak_selftest.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
work=$(mktemp -d)
trap '[ -n "${SOAK_SELFTEST_KEEP:-}" ] || rm -rf "$work"' EXIT

mkdir -p "$work/fuzz" "$work/release/bin" "$work/release/Sorvelin.vst3/Contents/x86_64-linux"
: >"$work/release/Sorvelin.vst3/Contents/x86_64-linux/Sorvelin.so"
cat >"$work/fuzz/Runs_fuzz" <<'EOF'
#!/bin/sh
echo "stat::number_of_executed_units: 42"
EOF
cat >"$work/fuzz/DiesAtStart_fuzz" <<'EOF'
#!/bin/sh
echo "==1==AddressSanitizer: failed to start" >&2
exit 1
EOF
cat >"$work/plughost" <<'EOF'
#!/bin/sh
# "stress" as VST 3 hangs; everything else passes.
case " $* " in
  *" stress "*) case " $* " in *" vst2 "*) exit 0 ;; *) exec sleep 1000 ;; esac ;;
esac
exit 0
EOF
cat >"$work/release/bin/soakinstances" <<'EOF'
#!/bin/sh
printf 'instances 10\neditors 1\nasked 10\nafter_10_rss_kib 1000\nafter_last_rss_kib 1000\nrss_growth_mib 0\n'
printf 'after_10_threads 1\nafter_last_threads 1\nafter_10_windows 0\nafter_last_windows 0\nresult ok\n'
EOF
cat >"$work/hostrun" <<'EOF'
#!/bin/sh
# Clean through VST 3 and VST 2.4, faults recorded through AAX.
printf 'blocks 100\nguard_waits 0\n'
case " $* " in *" aax "*) exit 1 ;; esac
exit 0
EOF
chmod +x "$work/fuzz/Runs_fuzz" "$work/fuzz/DiesAtStart_fuzz" "$work/plughost" "$work/release/bin/soakinstances" \
  "$work/hostrun"
printf '%s\t%s\n' "$work/fuzz/Runs_fuzz" "$work/none" "$work/fuzz/NoSuch_fuzz" "$work/none" \
  "$work/fuzz/DiesAtStart_fuzz" "$work/none" >"$work/fuzz/fuzz_targets.txt"

failed=0
check() {
  local jobs=$1
  local out=$work/out-$jobs status=0
  SORVELIN_JOBS=$jobs SORVELIN_PLUGHOST=$work/plughost "$root/tools/soak/soak.sh" --seconds 6 --grace 3 \
    --instances 10 --fuzz-build "$work/fuzz" --release "$work/release" --hostrun "$work/hostrun" --out "$out" >"$work/log-$jobs" 2>&1 ||
    status=$?
  local summary=$out/summary.txt
  expect() {
    grep -qF -- "$1" "$summary" 2>/dev/null && return 0
    echo "soak self-test ($jobs jobs): the summary does not say \"$1\"" >&2
    failed=1
  }
  if [ "$status" -eq 0 ]; then
    echo "soak self-test ($jobs jobs): the soak passed with broken stand-ins" >&2
    failed=1
  fi
  expect "fuzz NoSuch_fuzz: could-not-start"
  expect "fuzz DiesAtStart_fuzz: could-not-start"
  expect "host stress vst3 seed 1: timed out"
  expect "Runs_fuzz"
  expect "hostrun aax: status 1"
  grep -qE "hostrun vst(3|2):" "$summary" 2>/dev/null && { echo "soak self-test ($jobs jobs): a clean host run failed" >&2; failed=1; }
  grep -qF "fuzz Runs_fuzz:" "$summary" 2>/dev/null && { echo "soak self-test ($jobs jobs): the working target failed" >&2; failed=1; }
  grep -qF "host state-roundtrip" "$summary" 2>/dev/null && grep -q "host state-roundtrip .*seed .*status" "$summary" &&
    { echo "soak self-test ($jobs jobs): a passing host command failed" >&2; failed=1; }
  grep -qF "instances:" "$summary" 2>/dev/null && grep -q "^   instances: " "$summary" &&
    { echo "soak self-test ($jobs jobs): the instances failed" >&2; failed=1; }
  if [ "$failed" -ne 0 ]; then
    echo "--- soak output ($jobs jobs):" >&2
    cat "$work/log-$jobs" >&2
  fi
}
check 3
check 1
[ "$failed" -eq 0 ] && echo "soak self-test: every broken stand-in was named, the working ones passed"
exit "$failed"
