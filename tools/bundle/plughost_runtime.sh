# The sanitizer runtimes an instrumented library was linked with go first into the
# independent host's process. Needs $library (the plug-in library) and $work (a scratch
# folder); sets $preload (empty for a plain library).
preload=$(ldd "$library" | awk '/lib(asan|ubsan)\.so|libclang_rt\.(asan|ubsan)/ {print $3}' | paste -sd: -)
if [ -n "$preload" ]; then
  export LD_PRELOAD="$preload"
  # The host's own allocations at exit are not ours to judge.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:abort_on_error=0"
  # The host's objects carry its own type information: the dynamic-type check cannot
  # recognise them across the library boundary.
  printf 'vptr_check:*\n' >"$work/ubsan.supp"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:suppressions=$work/ubsan.supp:print_stacktrace=1:halt_on_error=1"
fi
