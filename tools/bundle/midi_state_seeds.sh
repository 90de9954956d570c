#!/usr/bin/env bash
# The independent host's midi-state stress case (MIDI controllers and notes on the audio
# thread while the message thread moves parameters, then loads states) through the bundle
# as VST 3 and as VST 2.4, once for each of seeds 1 .. RUNS: a line per run with its
# blocks, state loads, longest block and dry blocks, then a summary. Non-zero when any
# run failed (a block passed dry while only parameters moved, a block over 20 ms, a crash
# or a hang).
#   tools/bundle/midi_state_seeds.sh PLUGHOST BUNDLE.vst3 [RUNS]    # RUNS defaults to 20
set -euo pipefail
plughost=$1
bundle=${2%/}
runs=${3:-20}
library="$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so"
[ -x "$plughost" ] || { echo "midi-state seeds: no host at $plughost" >&2; exit 2; }
[ -f "$library" ] || { echo "midi-state seeds: no library at $library" >&2; exit 2; }
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "midi-state seeds: RUNS must be a count" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/plughost_runtime.sh"

number() { grep -oE "\"$2\": [0-9.]+" <<<"$1" | head -1 | grep -oE '[0-9.]+$' || echo '?'; }
failed=0
for format in vst3 vst2; do
  target=$bundle
  args=()
  [ "$format" = vst2 ] && target=$library && args=(--format vst2)
  passed=0
  for ((seed = 1; seed <= runs; ++seed)); do
    status=0
    out=$("$plughost" stress "$target" "${args[@]}" --cases midi-state --seed "$seed" 2>/dev/null | grep '^{') || status=$?
    info=$(grep '"event": "info"' <<<"$out" || true)
    result=$(grep -oE '"status": "[a-z]+"' <<<"$out" | head -1 | grep -oE '[a-z]+"$' | tr -d '"' || echo none)
    printf '%s seed %2d: %-7s blocks %s, state loads %s, longest block %s ms, dry while moving %s, dry while loading %s\n' \
      "$format" "$seed" "${result:-none}" "$(number "$info" audio_blocks)" "$(number "$info" state_loads)" \
      "$(number "$info" longest_block_ms)" "$(number "$info" dry_blocks_moving)" "$(number "$info" dry_blocks_loading)"
    if [ "$status" -eq 0 ] && [ "$result" = pass ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      grep '"event": "finding"' <<<"$out" | sed 's/^/    /' || true
    fi
  done
  echo "$format: $passed of $runs runs passed"
done
[ "$failed" -eq 0 ]
