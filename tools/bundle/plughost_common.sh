# Shared by the independent-host checks (plughost_vst2.sh, plughost_vst3.sh): the host and
# the bundle's library from the arguments, a scratch folder, the sanitizer runtimes
# preloaded for an instrumented library, and the small check helpers.
#   source tools/bundle/plughost_common.sh PLUGHOST BUNDLE.vst3
plughost=$1
bundle=${2%/}
library="$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$plughost" ] || { echo "plughost check failed: no host at $plughost" >&2; exit 1; }
[ -f "$library" ] || { echo "plughost check failed: no library at $library" >&2; exit 1; }

# The sanitizer runtimes the library was linked with go first into the host's process.
preload=$(ldd "$library" | awk '/lib(asan|ubsan)\.so/ {print $3}' | paste -sd: -)
if [ -n "$preload" ]; then
  export LD_PRELOAD="$preload"
  # The host's own allocations at exit are not ours to judge.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:${ASAN_OPTIONS:-}"
  # The host's objects carry its own type information: the dynamic-type check cannot
  # recognise them across the library boundary.
  printf 'vptr_check:*\n' >"$work/ubsan.supp"
  export UBSAN_OPTIONS="suppressions=$work/ubsan.supp:print_stacktrace=1:halt_on_error=1"
fi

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

# The product's sound through the host: an impulse (0.5) gives the dry impulse at frame 0
# and, with "Dry" (#0) down, the first echo at 0.5 s (a quarter note at 120 BPM, the
# tempo without a host tempo) at the wet level 0.4096; at 100 BPM at 0.6 s. Then six
# controls set by the host survive a saved state byte for byte, and the state gives the
# same sound. Arguments: the plug-in path, then the format options.
sound_checks() {
  local target=$1
  shift
  local out
  out=$(json process "$target" "$@" --impulse --length 0.1 --tail 3 --out "$work/impulse.wav")
  expect "$out" '"nonfinite": 0' "impulse"
  near "$(field "$out" first_above_1e-6)" 0 0 || fail "impulse: the dry impulse is not at frame 0: $(field "$out" first_above_1e-6)"
  near "$(field "$out" peak)" 0.5 1e-6 || fail "impulse: dry peak $(field "$out" peak), not 0.5"
  out=$(json process "$target" "$@" --impulse --length 0.1 --tail 3 --set "#0=0" --out "$work/echo.wav")
  near "$(field "$out" first_above_1e-6)" 24000 0 || fail "impulse: first echo at $(field "$out" first_above_1e-6), not 24000 (0.5 s)"
  near "$(field "$out" peak)" 0.2048 0.002 || fail "impulse: echo peak $(field "$out" peak), not 0.5 x 0.4096"
  out=$(json process "$target" "$@" --impulse --length 0.1 --tail 3 --set "#0=0" --bpm 100 --out "$work/echo100.wav")
  near "$(field "$out" first_above_1e-6)" 28800 0 || fail "impulse at 100 BPM: first echo at $(field "$out" first_above_1e-6), not 28800 (0.6 s)"

  local six=(--set "#0=0.9" --set "#1=0.6" --set "#2=0" --set "#10=0.3" --set "#12=0.4" --set "#38=0.6")
  json process "$target" "$@" --impulse --length 0.1 --tail 1 "${six[@]}" --state-out "$work/six.state" \
    --out "$work/six.wav" >/dev/null
  json process "$target" "$@" --impulse --length 0.1 --tail 1 --state-in "$work/six.state" \
    --state-out "$work/again.state" --out "$work/again.wav" >/dev/null
  [ -s "$work/six.state" ] || fail "state: nothing saved after six controls were set"
  cmp -s "$work/six.state" "$work/again.state" || fail "state: a state reloaded and saved again differs"
  cmp -s "$work/six.wav" "$work/again.wav" || fail "state: the reloaded state sounds different"
  cmp -s "$work/six.wav" "$work/echo.wav" && fail "state: six controls changed nothing"
  return 0
}
