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
