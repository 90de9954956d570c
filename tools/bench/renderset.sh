#!/usr/bin/env bash
# The render set: the default patch in each Mode, an impulse and noise, at 32, 64, 512 and
# 4,096 frames, at rest and with host automation of the continuous controls through the
# process call, at each SIMD level this processor runs, rendered through the independent
# host and hashed; and the same with editor edits at fixed times (a few controls stepped
# on the GUI thread between blocks while the blocks run, as a knob or switch does), which
# the independent host cannot make: the build's editrender renders those through the
# product's VST 3 entry. A change that must not alter the sound compares its set with one
# recorded before it, on the same machine.
#
#   tools/bench/renderset.sh [--bundle DIR.vst3] [--editrender FILE] [--out FILE]
#                            [--compare FILE] [--keep DIR]
#
# One line per render: "<mode> <input> <block> <rest|auto|edit> <level> <sha256 of the WAV>".
# --compare prints the renders that differ from FILE's and exits 1 when any does (or when a
# render of FILE is missing); renders FILE lacks are printed as new. --keep keeps the WAV
# files in DIR. Default bundle: the optimised build's (./test.sh's build/optimised); default
# host: build/plughost/plughost (or $PLUGHOST); default editrender: the bin folder beside
# the bundle (or $EDITRENDER).
set -euo pipefail
cd "$(dirname "$0")/../.."

bundle=build/optimised/Sorvelin.vst3
plughost=${PLUGHOST:-build/plughost/plughost}
editrender=${EDITRENDER:-}
out=""
compare=""
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bundle) bundle=$2; shift ;;
    --editrender) editrender=$2; shift ;;
    --out) out=$2; shift ;;
    --compare) compare=$2; shift ;;
    --keep) keep=$2; shift ;;
    -h | --help) sed -n '2,19p' "$0"; exit 0 ;;
    *) echo "renderset.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$editrender" ] || editrender=$(dirname "$bundle")/bin/editrender
for p in "$bundle" "$plughost" "$editrender"; do
  [ -e "$p" ] || { echo "renderset.sh: missing $p" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$keep" ] && mkdir -p "$keep"

# The levels this processor runs natively (the library's own rule: AVX2 with FMA; AVX-512
# F, DQ, BW and VL).
flags=" $(awk -F': ' '/^flags/ { print $2; exit }' /proc/cpuinfo) "
has() { case "$flags" in *" $1 "*) return 0 ;; esac; return 1; }
levels=(sse2)
has avx2 && has fma && levels+=(avx2)
has avx512f && has avx512dq && has avx512bw && has avx512vl && levels+=(avx512)

# The continuous controls (automatable, not discrete, neither the Mode nor the host's
# controller parameters), each ramped from its default and back through the render.
"$plughost" info "$bundle" 2>/dev/null | grep '^{' >"$work/info.json"
mapfile -t automation < <(python3 - "$work/info.json" <<'EOF'
import json, sys
info = json.load(open(sys.argv[1]))
for p in info["params"]:
    name = p["name"]
    if not p["automatable"] or p["discrete"] or p["boolean"] or name.startswith("Mode") or name.startswith("MIDI CC"):
        continue
    d = p["default"] if p["default"] is not None else p["value"]
    far = (d + 0.37) % 1.0
    print(f"{name}:0:{d:.6f}:0.8:{far:.6f}:1.6:{d:.6f}:2.4:{far:.6f}")
EOF
)
[ "${#automation[@]}" -gt 0 ] || { echo "renderset.sh: no continuous controls found" >&2; exit 1; }

# The editor edits: Dry, Wet, a knob of each delay (controls that sound in every Mode) and
# the second delay's Freeze on and off, each after the first echo at a multiple of 4,096
# frames, so every block size lands them at the same samples.
edits=(
  "Dry (Global)=0.4@28672"
  "Feedback (Delay 1)=0.85@40960"
  "Freeze (Delay 2)=1@53248"
  "Gain (Delay 2)=0.3@65536"
  "Freeze (Delay 2)=0@77824"
  "Wet (Global)=0.5@90112"
)

modes=(0 0.333333 0.666667 1)
mode_names=(left-right mid-side low-high quiet-loud)
result=$work/set.txt
: >"$result"
for level in "${levels[@]}"; do
  for m in "${!modes[@]}"; do
    for input in impulse noise; do
      for block in 32 64 512 4096; do
        for kind in rest auto edit; do
          args=(--set "Mode (Global)=${modes[$m]}" --block "$block" --length 2 --tail 1 --rate 48000)
          if [ "$input" = impulse ]; then args+=(--impulse); else args+=(--noise --seed 7 --amp 0.3); fi
          if [ "$kind" = edit ]; then
            render=("$editrender")
            for e in "${edits[@]}"; do args+=(--edit "$e"); done
          else
            render=("$plughost" process "$bundle")
            if [ "$kind" = auto ]; then
              for a in "${automation[@]}"; do args+=(--automate "$a"); done
            fi
          fi
          wav=$work/r.wav
          if ! SORVELIN_SIMD=$level "${render[@]}" --out "$wav" "${args[@]}" >"$work/log" 2>&1; then
            echo "renderset.sh: render failed: ${mode_names[$m]} $input $block $kind $level" >&2
            if [ "$kind" = edit ]; then tail -2 "$work/log" >&2; else grep '^{' "$work/log" | tail -2 >&2; fi
            exit 1
          fi
          hash=$(sha256sum "$wav" | cut -c1-64)
          echo "${mode_names[$m]} $input $block $kind $level $hash" >>"$result"
          [ -n "$keep" ] && cp "$wav" "$keep/${mode_names[$m]}-$input-$block-$kind-$level.wav"
        done
      done
    done
  done
done

[ -n "$out" ] && cp "$result" "$out"
if [ -z "$compare" ]; then
  cat "$result"
  exit 0
fi
status=0
while read -r mode input block kind level hash; do
  now=$(awk -v a="$mode" -v b="$input" -v c="$block" -v d="$kind" -v e="$level" \
    '$1 == a && $2 == b && $3 == c && $4 == d && $5 == e { print $6 }' "$result")
  if [ -z "$now" ]; then
    # A level the recording machine had and this one lacks is not compared.
    case " ${levels[*]} " in *" $level "*) echo "missing: $mode $input $block $kind $level"; status=1 ;; esac
  elif [ "$now" != "$hash" ]; then
    echo "differs: $mode $input $block $kind $level"
    status=1
  fi
done <"$compare"
# Renders FILE does not hold (a kind or level added since it was recorded): printed only.
added=0
while read -r mode input block kind level hash; do
  if ! awk -v a="$mode" -v b="$input" -v c="$block" -v d="$kind" -v e="$level" \
    '$1 == a && $2 == b && $3 == c && $4 == d && $5 == e { found = 1 } END { exit !found }' "$compare"; then
    echo "new: $mode $input $block $kind $level $hash"
    added=$((added + 1))
  fi
done <"$result"
[ "$status" = 0 ] && echo "renderset.sh: all $(($(wc -l <"$result") - added)) renders of $compare equal ($added new)"
exit "$status"
