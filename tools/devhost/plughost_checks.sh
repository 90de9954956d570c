#!/usr/bin/env bash
# The independent host (tools/plughost) judges our SDK layers' entry points on the gain
# test bundle: VST 3 class, parameter, latency, processing and state, and the same library
# as VST 2.4. Non-zero with a message on the first failed check.
#   tools/devhost/plughost_checks.sh PLUGHOST BUNDLE.vst3
set -euo pipefail
plughost=$1
bundle=${2%/}
library="$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "plughost check failed: $*" >&2; exit 1; }
# The JSON lines of one command (plughost and the plug-in print other noise too).
json() { "$plughost" "$@" 2>"$work/stderr" | grep '^{' || true; }
expect() { grep -qF -- "$2" <<<"$1" || fail "$3: no $2 in: ${1:0:600}"; }

info=$(json info "$bundle")
expect "$info" '"classes_in_module": 1' "VST 3 info"
expect "$info" '"num_params": 1' "VST 3 info"
expect "$info" '"params": [{"index": 0, "id": "0", "name": "Gain"' "VST 3 info"
expect "$info" '"latency_samples": 32' "VST 3 info"

processed=$(json process "$bundle" --impulse --set "Gain=0.5" --out "$work/impulse.wav")
expect "$processed" '"argmax": [32, 32]' "VST 3 impulse"

"$plughost" state-roundtrip "$bundle" >"$work/roundtrip" 2>&1 ||
  fail "VST 3 state-roundtrip: $(grep '^{' "$work/roundtrip" | grep -v '"mismatches": 0' | head -3)"

info2=$(json info "$library" --format vst2)
expect "$info2" '"magic_ok": true' "VST 2.4 info"
expect "$info2" '"num_params": 1' "VST 2.4 info"
expect "$info2" '"initial_delay": 32' "VST 2.4 info"
echo "plughost: all checks passed on $bundle"
