# Shared by the independent-host checks (plughost_vst2.sh, plughost_vst3.sh): the host and
# the bundle's library from the arguments, a scratch folder, the sanitizer runtimes
# preloaded for an instrumented library, and the small check helpers.
#   source tools/bundle/plughost_common.sh PLUGHOST BUNDLE.vst3 PNGDIFF EDITORREFERENCE EDITORINPUT
plughost=$1
bundle=${2%/}
# The picture comparer of the editor checks (tools/bundle/ZPngDiff.cpp).
pngdiff=${3:-}
# What the editor's first picture must show (tools/bundle/ZEditorReference.cpp).
editorreference=${4:-}
# A user's pointer and keys on the editor in the host (tools/bundle/ZEditorInput.cpp).
editorinput=${5:-}
library="$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$plughost" ] || { echo "plughost check failed: no host at $plughost" >&2; exit 1; }
[ -f "$library" ] || { echo "plughost check failed: no library at $library" >&2; exit 1; }
[ -x "$pngdiff" ] || { echo "plughost check failed: no picture comparer at '$pngdiff'" >&2; exit 1; }
[ -x "$editorreference" ] || { echo "plughost check failed: no editor reference at '$editorreference'" >&2; exit 1; }
[ -x "$editorinput" ] || { echo "plughost check failed: no editor input at '$editorinput'" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/plughost_runtime.sh"

fail() { echo "plughost check failed: $*" >&2; exit 1; }
# The JSON lines of one command (plughost and the plug-in print other noise too).
json() { "$plughost" "$@" 2>"$work/stderr" | grep '^{' || true; }
expect() { grep -qF -- "$2" <<<"$1" || fail "$3: no $2 in: ${1:0:800}"; }
expect_re() { grep -qE -- "$2" <<<"$1" || fail "$3: no /$2/ in: ${1:0:800}"; }

# A per-channel array of a process result ("peak", "first_above_1e-6", ...), as
# space-separated numbers.
field() { grep -oE "\"$2\": \[[^]]*\]" <<<"$1" | head -1 | sed -e 's/.*\[//' -e 's/\].*//' -e 's/,/ /g'; }
# Every number of `values` within `tolerance` of `expected`.
near() {
  awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { n = split(v, x, " "); if (n < 1) exit 1;
    for (i = 1; i <= n; ++i) if (x[i] - e > t || e - x[i] > t) exit 1 }'
}

# A stereo 32-bit float WAV at 48 kHz, silent but for a 0.5 impulse on both channels at
# frame `at`, `frames` long: written with the shell alone.
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))"; }
impulse_wav() {
  local path=$1 at=$2 frames=$3
  {
    printf 'RIFF'; le32 $((36 + frames * 8)); printf 'WAVEfmt '; le32 16
    printf '\x03\x00\x02\x00'; le32 48000; le32 384000; printf '\x08\x00\x20\x00'
    printf 'data'; le32 $((frames * 8))
    head -c $((at * 8)) /dev/zero
    printf '\x00\x00\x00\x3f\x00\x00\x00\x3f'
    head -c $(((frames - at - 1) * 8)) /dev/zero
  } >"$path"
}

# The product's sound through the host. An impulse (0.5) at 0.1 s comes out as the dry
# impulse there (the plug-in wakes from its sleep on silence crossfading from the dry
# signal, so that sample is the dry one within 2 %); its first echo comes 0.5 s later (a
# quarter note at 120 BPM, the tempo without a host tempo), 0.6 s later at 100 BPM. With
# "Wet" (#1) at full and "Output" (#38) at three quarters the echo is the loudest sample
# (the dry one passes the wake's crossfade as it came). Then six controls set by the host
# survive a saved state byte for byte, and the state sounds the same each time.
# Arguments: the plug-in path, then the format options.
sound_checks() {
  local target=$1
  shift
  local out at=4800
  impulse_wav "$work/in.wav" $at $((48000 * 3))
  out=$(json process "$target" "$@" --in "$work/in.wav" --out "$work/impulse.wav")
  expect "$out" '"nonfinite": 0' "impulse"
  near "$(field "$out" first_above_1e-6)" $at 0 || fail "impulse: the dry impulse is not at frame $at: $(field "$out" first_above_1e-6)"
  near "$(field "$out" peak)" 0.5 0.01 || fail "impulse: dry peak $(field "$out" peak), not 0.5"
  local loud=(--set "#1=1" --set "#38=0.75")
  out=$(json process "$target" "$@" --in "$work/in.wav" "${loud[@]}" --out "$work/echo.wav")
  near "$(field "$out" argmax)" $((at + 24000)) 0 ||
    fail "impulse: first echo at $(field "$out" argmax), not $((at + 24000)) (0.5 s after the impulse)"
  near "$(field "$out" peak)" 1.5 0.5 || fail "impulse: echo peak $(field "$out" peak), not louder than the dry impulse"
  out=$(json process "$target" "$@" --in "$work/in.wav" "${loud[@]}" --bpm 100 --out "$work/echo100.wav")
  near "$(field "$out" argmax)" $((at + 28800)) 0 ||
    fail "impulse at 100 BPM: first echo at $(field "$out" argmax), not $((at + 28800)) (0.6 s after)"

  local six=(--set "#0=0.9" --set "#1=0.6" --set "#2=0" --set "#10=0.3" --set "#12=0.4" --set "#38=0.6")
  json process "$target" "$@" --in "$work/in.wav" "${six[@]}" --state-out "$work/six.state" --out "$work/six.wav" >/dev/null
  json process "$target" "$@" --in "$work/in.wav" --state-in "$work/six.state" --state-out "$work/again.state" \
    --out "$work/again.wav" >/dev/null
  json process "$target" "$@" --in "$work/in.wav" --state-in "$work/again.state" --out "$work/third.wav" >/dev/null
  [ -s "$work/six.state" ] || fail "state: nothing saved after six controls were set"
  cmp -s "$work/six.state" "$work/again.state" || fail "state: a state reloaded and saved again differs"
  cmp -s "$work/again.wav" "$work/third.wav" || fail "state: the same state sounds different twice"
  cmp -s "$work/again.wav" "$work/impulse.wav" && fail "state: six controls changed nothing"
  return 0
}

# The editor inside the host: opened at its default size (100 %: half the background
# picture), embedded as a native child window and painted (not one colour), then the
# host's open/close cycles with and without audio. plughost runs itself under a virtual
# display when none is set.
editor_checks() {
  local shown
  shown=$(json editor "$@" --screenshot "$work/editor.png" --wait 1)
  expect "$shown" '"editor_width": 1160, "editor_height": 800' "editor"
  # Not one colour: the product's background with its panels and labels at least.
  expect "$shown" '"blank": false' "editor"
  # The controls painted over it: the background alone shows under 3,000 colours, with
  # its knobs, switches, texts and displays the editor shows over 7,000.
  expect_re "$shown" '"distinct_colours": ([5-9][0-9]{3}|[0-9]{5,})' "editor controls"
  expect_re "$shown" '"native_child_windows": [1-9]' "editor"
  # Every control in its place: the editor built headless from the same definition gives
  # the background alone and each shown control's rectangle. In the host's picture every
  # rectangle differs from the bare background and nothing outside them does (a control
  # off its place, or a background moved under the controls, shows there), and the
  # picture is the headless one but for live content (at most 1 % of the pixels).
  local reference=$work/reference regions count
  mkdir -p "$reference"
  "$editorreference" "$reference" || fail "editor: no reference picture of the editor"
  count=$(wc -l <"$reference/controls.txt")
  [ "$count" -ge 43 ] || fail "editor: the reference lists $count shown controls, not at least the 43 published"
  regions=$("$pngdiff" "$work/editor.png" "$reference/background.png" --regions "$reference/controls.txt") ||
    fail "editor: the picture could not be compared with the editor's background"
  grep -q '"outside_regions": 0}' <<<"$regions" ||
    fail "editor: pixels outside every control differ from the background: $(grep outside_regions <<<"$regions")"
  grep -E '"differing": 0}' <<<"$regions" | grep -q '"region"' &&
    fail "editor: controls not shown over the background: $(grep -E '"differing": 0}' <<<"$regions" | grep '"region"' | head -5 | tr '\n' ' ')"
  local same differing
  same=$("$pngdiff" "$work/editor.png" "$reference/editor.png") || fail "editor: the picture could not be compared with the headless one"
  differing=$(grep -oE '"differing": [0-9]+' <<<"$same" | grep -oE '[0-9]+$')
  [ "$differing" -le 9280 ] || fail "editor: $differing pixels differ from the editor painted headless: $same"
  # A host's change moves its control and nothing else: "Feedback (Delay 1)" at 1 against
  # its default changes the picture only in a knob-sized region.
  local moved diff width height
  moved=$(json editor "$@" --screenshot "$work/editor-feedback.png" --wait 1 --set "Feedback (Delay 1)=1")
  expect "$moved" '"blank": false' "editor with a parameter set"
  diff=$("$pngdiff" "$work/editor.png" "$work/editor-feedback.png") || fail "editor: the pictures could not be compared"
  grep -qE '"differing": [1-9]' <<<"$diff" || fail "editor: setting Feedback (Delay 1) to 1 changed nothing on screen"
  width=$(($(grep -oE '"right": -?[0-9]+' <<<"$diff" | grep -oE -- '-?[0-9]+$') - $(grep -oE '"left": -?[0-9]+' <<<"$diff" | grep -oE -- '-?[0-9]+$') + 1))
  height=$(($(grep -oE '"bottom": -?[0-9]+' <<<"$diff" | grep -oE -- '-?[0-9]+$') - $(grep -oE '"top": -?[0-9]+' <<<"$diff" | grep -oE -- '-?[0-9]+$') + 1))
  [ "$width" -le 200 ] && [ "$height" -le 200 ] ||
    fail "editor: setting Feedback (Delay 1) changed a ${width}x${height} region, not one knob: $diff"
  # A sanitizer build's editor opens several times slower (about 30 s for the case alone).
  local case_timeout=120
  [ -n "$preload" ] && case_timeout=400
  "$plughost" stress "$@" --cases editor --case-timeout "$case_timeout" >"$work/editor-stress" 2>&1 ||
    fail "editor stress: $(grep '^{' "$work/editor-stress" | grep -v '"status": "pass"' | head -3)"
}

# A user at the editor inside the host: pointer input injected into the X server, so it
# reaches the editor through the host's windows (the host and this script share the
# display). A and B stay in step (exactly one lit, the other one after each click on
# either, and after the editor's own preset arrows); a right click on the background opens
# the main menu, whose 75 % row resizes the editor; a border drag towards 150 % of the
# width ends at the picture's aspect (2320 x 1600). Pictures of the menu and the resized
# editor go to SORVELIN_SCREENSHOTS when it names a folder.
editor_input_checks() {
  [ -n "${DISPLAY:-}" ] || fail "editor input: no display to share with the host"
  local shots=${SORVELIN_SCREENSHOTS:-$work} format=vst3 out host
  for a in "$@"; do [ "$a" = vst2 ] && format=vst2; done
  "$plughost" editor "$@" --screenshot "$work/input-end.png" --wait 60 >"$work/input.json" 2>&1 &
  host=$!
  out=$("$editorinput" editor 40 sleep 1500) || { kill "$host" 2>/dev/null; fail "editor input: no editor window"; }
  expect "$out" '"width": 1160, "height": 800' "editor input"
  # A (126, 58 to 136, 72 at 100 %) and B (156, 58 ...): a lit button is the accent colour.
  lit() {
    local rgb
    rgb=$("$editorinput" pixel "$1" 60 | grep -oE '"rgb": "[0-9A-F]{6}"' | grep -oE '[0-9A-F]{6}')
    [ $((16#${rgb:0:2})) -gt 160 ] && [ $((16#${rgb:2:2})) -gt 100 ] && [ $((16#${rgb:4:2})) -lt 140 ]
  }
  slot() {
    local a=0 b=0
    lit 128 && a=1
    lit 158 && b=1
    [ $((a + b)) -eq 1 ] || { kill "$host" 2>/dev/null; fail "editor input: A and B out of step (A $a, B $b) $1"; }
    [ $a -eq 1 ] && echo A || echo B
  }
  local now
  now=$(slot "at the start")
  [ "$now" = A ] || { kill "$host"; fail "editor input: the editor opens on slot $now"; }
  # The lit A, the lit B, the unlit B, the unlit A: each click toggles.
  for step in "131 B" "161 A" "161 B" "131 A"; do
    set -- $step
    "$editorinput" click 1 "$1" 65 sleep 400 >/dev/null
    now=$(slot "after a click at $1")
    [ "$now" = "$2" ] || { kill "$host"; fail "editor input: a click at $1 left slot $now, not $2"; }
  done
  # The preset arrows (180, 40 and 200, 40) load presets: one slot stays lit.
  "$editorinput" click 1 207 50 sleep 600 >/dev/null
  slot "after the next-preset arrow" >/dev/null
  "$editorinput" click 1 187 50 sleep 600 >/dev/null
  slot "after the previous-preset arrow" >/dev/null
  "$editorinput" click 1 131 65 sleep 400 >/dev/null
  slot "after a click on A behind the presets" >/dev/null

  # The background (no control there): the main menu.
  out=$("$editorinput" click 3 1000 780 popup 5 sleep 300 shot "$shots/plughost_${format}_menu.png") ||
    { kill "$host"; fail "editor input: a right click on the background opened no menu"; }
  expect_re "$out" '"event": "popup"' "editor input menu"
  # Its second row, "75%", clicked (the popup opens at the pointer; its 19 rows, the two
  # separators among them, are of one height inside a 3 pixel border).
  local top height row
  top=$(grep -oE '"y": [0-9]+' <<<"$out" | grep -oE '[0-9]+$')
  height=$(grep -oE '"height": [0-9]+' <<<"$out" | grep -oE '[0-9]+$')
  row=$(((height - 6) / 19))
  [ "$row" -ge 16 ] || { kill "$host"; fail "editor input: menu rows of $row pixels in a menu $height high"; }
  "$editorinput" click 1 1060 $((top + 3 + row + row / 2)) nopopup 5 sleep 800 >/dev/null ||
    { kill "$host"; fail "editor input: the menu stayed open"; }
  out=$("$editorinput" editor 5)
  expect "$out" '"width": 870, "height": 600' "editor input (the menu's 75% row)"

  # Back to 100 % with the keys (the first row starts highlighted: two rows down), then
  # the right border dragged 580 pixels to the right.
  "$editorinput" click 3 750 585 popup 5 key Down key Down key Return nopopup 5 sleep 800 >/dev/null ||
    { kill "$host"; fail "editor input: the menu did not choose 100%"; }
  out=$("$editorinput" editor 5)
  expect "$out" '"width": 1160, "height": 800' "editor input (the menu's 100% row)"
  "$editorinput" drag 1159 400 1739 430 8 sleep 1500 >/dev/null
  out=$("$editorinput" editor 5 shot "$shots/plughost_${format}_resized.png")
  local width
  width=$(grep -oE '"width": [0-9]+' <<<"$out" | head -1 | grep -oE '[0-9]+$')
  height=$(grep -oE '"height": [0-9]+' <<<"$out" | head -1 | grep -oE '[0-9]+$')
  [ "$width" -ge 1700 ] && [ "$width" -le 1760 ] || { kill "$host"; fail "editor input: the drag ended at width $width: $out"; }
  [ $((width * 1600 / 2320 - height)) -ge -1 ] && [ $((width * 1600 / 2320 - height)) -le 1 ] ||
    { kill "$host"; fail "editor input: the drag ended at ${width}x${height}, off the picture's aspect"; }
  kill "$host" 2>/dev/null || true
  wait "$host" 2>/dev/null || true
}
