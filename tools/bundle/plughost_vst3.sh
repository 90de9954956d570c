#!/usr/bin/env bash
# The independent host (tools/plughost) judges the built bundle Sorvelin.vst3 as a DAW
# would: its factory and class, parameters, buses and latency, the product's sound (the
# dry impulse and its echoes), the editor, the state and preset round trips, and the stress cases.
# Non-zero with a message on the first failed check. An instrumented bundle (the
# sanitizer build) runs with its runtime preloaded.
#   tools/bundle/plughost_vst3.sh PLUGHOST BUNDLE.vst3 PNGDIFF EDITORREFERENCE EDITORINPUT
set -euo pipefail
source "$(dirname "$0")/plughost_common.sh" "$@"

info=$(json info "$bundle")
expect "$info" '"format": "VST3"' "info"
expect "$info" '"name": "Sorvelin"' "info"
expect "$info" '"vendor": "VeltraneDigital"' "info"
expect "$info" '"version": "1.3"' "info"
expect "$info" '"classes_in_module": 1' "info"
expect "$info" '"cid": "566544696170726F536F7276536F7276"' "info"
expect "$info" '"category": "Audio Module Class"' "info"
expect "$info" '"sub_categories": "Fx"' "info"
expect "$info" '"sdk_version": "VST 3.6.5"' "info"
expect "$info" '"cardinality": 2147483647' "info"
expect "$info" '"class_flags": 0' "info"
expect "$info" '"latency_samples": 0' "info"
expect "$info" '"has_editor": true' "info"
expect "$info" '"num_params": 174' "info"
expect "$info" '"id": "0", "name": "Dry (Global)"' "info"
expect "$info" '"name": "Bypass"' "info"
expect "$info" '"name": "MIDI CC 0"' "info"
expect "$info" '"name": "MIDI CC 129"' "info"
grep -qE '"bypass_param": [0-9]+' <<<"$info" || fail "info: no bypass parameter"
grep -qE '"flags": 16[,}]' <<<"$info" || fail "info: factory flags are not 16"
grep -q '"MIDI CC 130"' <<<"$info" && fail "info: more than one channel of controllers"

sound_checks "$bundle"
editor_checks "$bundle"
editor_input_checks "$bundle"

"$plughost" state-roundtrip "$bundle" --rounds 3 --check-audio >"$work/roundtrip" 2>&1 ||
  fail "state-roundtrip: $(grep '^{' "$work/roundtrip" | grep -e '"audio_match": false' -e '"mismatches": [1-9]' \
    -e '"event": "error"' -e '"ok": false' | head -4)"
grep -q '"state_identical": false' "$work/roundtrip" && fail "state-roundtrip: a saved state changed on reload"
for chunk in state vst3_preset; do
  grep -q "\"chunk\": \"$chunk\"" "$work/roundtrip" || fail "state-roundtrip: no $chunk rounds"
done

cases=lifecycle,block-sizes,sample-rates,bad-input,params,state-garbage,out-of-order,concurrent,midi-state,threads
"$plughost" stress "$bundle" --cases "$cases" >"$work/stress" 2>&1 ||
  fail "stress: $(grep '^{' "$work/stress" | grep -v '"status": "pass"' | head -5)"
echo "plughost: all checks passed on $bundle ($library)"
