#!/usr/bin/env bash
# The independent host (tools/plughost) judges the bundle's Sorvelin.so as a VST 2.4
# effect, as a DAW would load it: the effect record and its answers, the product's sound,
# the editor, the state chunk and the fxp program round trips, and the stress cases. Non-zero with a
# message on the first failed check. An instrumented library (the sanitizer build) runs
# with its runtime preloaded.
#   tools/bundle/plughost_vst2.sh PLUGHOST BUNDLE.vst3 PNGDIFF EDITORREFERENCE EDITORINPUT
set -euo pipefail
source "$(dirname "$0")/plughost_common.sh" "$@"

info=$(json info "$library" --format vst2)
expect "$info" '"format": "VST"' "info"
expect "$info" '"magic_ok": true' "info"
expect "$info" '"unique_id_4cc": "Sorv"' "info"
expect_re "$info" '"num_programs": 1[,}]' "info"
expect_re "$info" '"num_inputs": 2[,}]' "info"
expect_re "$info" '"num_outputs": 2[,}]' "info"
expect_re "$info" '"initial_delay": 0[,}]' "info"
expect_re "$info" '"vendor_version": 66304[,}]' "info"
expect_re "$info" '"vst_version": 2400[,}]' "info"
expect "$info" '"can_replacing": true' "info"
expect "$info" '"program_chunks": true' "info"
expect "$info" '"can_double_replacing": false' "info"
expect "$info" '"has_editor": true' "info"
expect_re "$info" '"version": 1[,}]' "info"
expect "$info" '"vendor_string": "VeltraneDigital"' "info"
expect "$info" '"effect_name": "Sorvelin"' "info"
expect "$info" '"product_string": "Sorvelin"' "info"
# One stereo bus each way, read from the effect's arrangements.
expect "$info" '"default_layout": "[Stereo] -> [Stereo]"' "info"
expect_re "$info" '"receiveVstMidiEvent": 1[,}]' "info"
expect_re "$info" '"bypass": -1[,}]' "info"
# The effect announces exactly the parameters the plug-in shows its hosts.
count=$(grep -oE '"num_params": [0-9]+' <<<"$info" | head -1 | grep -oE '[0-9]+$')
[ -n "$count" ] || fail "info: no parameter count"
listed=$(grep -oE '"index": [0-9]+, "id": "[0-9]+"' <<<"$info" | wc -l || true)
[ "$listed" -eq "$count" ] || fail "info: $listed parameters listed, $count announced"
# The product's multiparameters, names shortened to the 24 characters VST 2.4 hosts get.
expect_re "$info" '"num_params": 43[,}]' "info"
for name in "Dry (Global)" "Time (Delay 1)" "FeedbackFilter(Delay1)" "Dispersion (Delay 2)" "Output" "Ducking D2 Time"; do
  expect "$info" "\"name\": \"$name\"" "info"
done

sound_checks "$library" --format vst2
editor_checks "$library" --format vst2
editor_input_checks "$library" --format vst2
# A mono host on the stereo bus: the dry impulse on its one channel.
processed=$(json process "$library" --format vst2 --layout mono --impulse --length 0.25 --out "$work/mono.wav")
expect "$processed" '"layout": "mono"' "process (mono)"
expect "$processed" '"peak": [0.5]' "process (mono)"

"$plughost" state-roundtrip "$library" --format vst2 --rounds 3 --check-audio >"$work/roundtrip" 2>&1 ||
  fail "state-roundtrip: $(grep '^{' "$work/roundtrip" | grep -e '"audio_match": false' -e '"mismatches": [1-9]' \
    -e '"event": "error"' -e '"ok": false' | head -4)"
grep -q '"state_identical": false' "$work/roundtrip" && fail "state-roundtrip: a saved state changed on reload"
for chunk in state program_state; do
  grep -q "\"chunk\": \"$chunk\"" "$work/roundtrip" || fail "state-roundtrip: no $chunk rounds"
done

cases=lifecycle,block-sizes,sample-rates,bad-input,params,state-garbage,out-of-order,concurrent,midi-state,threads
"$plughost" stress "$library" --format vst2 --cases "$cases" >"$work/stress" 2>&1 ||
  fail "stress: $(grep '^{' "$work/stress" | grep -v '"status": "pass"' | head -5)"
echo "plughost: all checks passed on $library as VST 2.4"
