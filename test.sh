#!/usr/bin/env bash
# Runs every test, stage by stage: the sanitizer build with CTest, the ThreadSanitizer
# build of the threaded suites, each fuzz target briefly, the whole suite again in the
# optimised build (no sanitizer, no guard), the independent host against the gain test
# plug-in and the bundle of that build, and each of its benchmarks once on small inputs. The sanitizer tests run against an X server of their own.
# Prints each step's wall and processor time and parallel jobs at the end. Non-zero on
# failure.
#
#   ./test.sh               every stage
#   ./test.sh tsan fuzz     only the named stages
#
# SORVELIN_CI=1 (set by .ci/run) registers each test binary as one CTest test, which saves
# a sanitizer process start per test case, and fails the run when a test skips itself or
# the X server cannot start.
# Parallel jobs follow the processors and the memory available when each build or run
# starts (tools/setup/packages.sh); SORVELIN_JOBS sets them instead.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/packages.sh
sorvelin_install_packages "${sorvelin_build_packages[@]}" "${sorvelin_test_packages[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# The sanitizers name file and line through the symbolizer (and the tests of the guard's
# records read them): its path joins the options, unless the caller names one already.
for options in ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
  case ":${!options}:" in
    *:external_symbolizer_path=*) ;;
    *) export "$options=${!options}:external_symbolizer_path=$sorvelin_symbolizer" ;;
  esac
done
export SORVELIN_BENCHMARK_BRIEF=${SORVELIN_BENCHMARK_BRIEF:-1}
per_case=ON
if [ "${SORVELIN_CI:-0}" = 1 ]; then
  export SORVELIN_NO_SKIPS=1
  per_case=OFF
fi

# Every configuration gets the same warnings, as errors. The sanitizer and fuzz builds use
# clang, which compiles them in about 60 % of g++'s time (and alone has libFuzzer); the
# optimised build is the product's, with g++. A folder configured with the other compiler
# is configured afresh, as CMake keeps a folder's first compiler.
configure() {
  local dir=$1 compiler=$2
  shift 2
  local cc=gcc cxx=g++
  [ "$compiler" = clang ] && cc=clang cxx=clang++
  if [ -f "$dir/CMakeCache.txt" ] &&
    ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$(command -v $cxx)\$" "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=$cc -DCMAKE_CXX_COMPILER=$cxx \
    -DSORVELIN_WERROR=ON -DSORVELIN_CTEST_PER_CASE=$per_case "$@" >/dev/null
}

# What failed, one line each, for the report at the end.
failures=()

# Parallel jobs of the running step, shown in the summary; set by the steps that have them.
step_jobs=""

# Builds targets (all without any) in a folder with the jobs its kind allows now: sanitizer
# (2 GiB of memory a job) or plain (1 GiB).
build_in() {
  local dir=$1 kind=$2
  shift 2
  step_jobs=$(sorvelin_jobs "$kind")
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" -j "$step_jobs" "${targets[@]}"
}

# Runs CTest in a sanitizer build; lists tests that skipped themselves (a failure under
# SORVELIN_NO_SKIPS).
run_ctest() {
  local log="$1/ctest.log" status=0
  step_jobs=$(sorvelin_jobs sanitizer)
  ctest --test-dir "$1" -j "$step_jobs" --output-on-failure --no-tests=error | tee "$log" || status=1
  local line
  while IFS= read -r line; do
    failures+=("$1: ${line#*- }")
  done < <(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  [ "$status" -eq 0 ] || return 1
  local skipped
  skipped=$(grep -E '\(Skipped\)$' "$log" || true)
  if [ -n "$skipped" ]; then
    echo "Tests skipped in $1:"
    echo "$skipped"
    if [ "${SORVELIN_NO_SKIPS:-0}" = 1 ]; then
      failures+=("$1: tests skipped themselves")
      echo "Skipped tests are failures here." >&2
      return 1
    fi
  fi
  return 0
}

# A stage stops at its start when a tool it calls is still missing after the install (a
# package removed by hand, a stage run on a machine set up otherwise), naming the package,
# instead of failing a test deep in a suite. Arguments: command or path, package, ...
stage_needs() {
  local missing=()
  while [ $# -ge 2 ]; do
    command -v "$1" >/dev/null 2>&1 || missing+=("$1 (Debian package $2)")
    shift 2
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "The $stage_name stage cannot start: missing ${missing[*]}." >&2
  failures+=("$stage_name: missing ${missing[*]}")
  return 1
}

# Stages: one function each, made of timed steps. Add a stage as stage_<name> and list it
# in all_stages.
# Tests that need an X server start their own (tools/testing/own_x_server.sh): each
# GoogleTest binary of the sanitizer stages (SORVELIN_OWN_X_SERVER) and each of the bundle's
# host checks. Where Xvfb cannot start, GUI tests skip themselves with a message, except
# under SORVELIN_CI=1, where that is a failure.

# clang's libFuzzer, which the fuzz targets link.
have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1
}

# The sanitizer test build also holds the fuzz binary: its libraries, compiled once, carry
# the fuzzer's coverage instrumentation for the fuzz stage.
# The independent host is named only once built (the plughost stage builds it): a named host
# that is missing is a configure error.
configure_test() {
  local fuzz=OFF host=""
  have_libfuzzer && fuzz=ON
  [ -x build/plughost/plughost ] && host="$PWD/build/plughost/plughost"
  configure build/test clang -DSORVELIN_SANITIZE=address -DSORVELIN_BENCHMARKS=OFF \
    -DSORVELIN_FUZZERS=$fuzz -DSORVELIN_OWN_X_SERVER=ON -DSORVELIN_PLUGHOST="$host"
}

# The kernel levels the test binaries ran, for the summary, as CTest's log of the run
# records them: the lines kernels_tests prints (which copies ran natively and whether the
# AVX-512 bodies ran on 256-bit halves, which lane-function forms ran) and the SIMD levels
# at which the suites that reach the kernels through their resolvers ran again
# (CMakeLists.txt registers them as <suite>@<level>).
kernel_levels=""
kernel_log=""
describe_kernel_levels() {
  local log=$1/Testing/Temporary/LastTest.log copies lanes reruns
  if [ ! -f "$log" ]; then
    kernel_levels="no test log in $1"
    return 0
  fi
  copies=$(grep -m1 -o '\[ kernels  \] copies run natively: .*' "$log" | sed 's/^\[ kernels  \] //' || true)
  lanes=$(grep -m1 -o '\[ kernels  \] lane functions: .*' "$log" | sed 's/^\[ kernels  \] //' || true)
  reruns=$(grep -oE '^[0-9]+/[0-9]+ Test: [A-Za-z0-9_]+@[a-z0-9]+' "$log" | sed 's/.*@//' | sort -u | tr '\n' ' ' || true)
  kernel_levels="${copies:-the kernel copies did not run}; ${lanes:-the lane functions did not run}; suites again at ${reruns:-no other level}"
  kernel_levels=${kernel_levels% }
}

stage_test() {
  stage_needs clang++ clang "$sorvelin_symbolizer" llvm-14 Xvfb xvfb xauth xauth git git
  # With the independent host built (the plughost stage), CTest also runs it on the bundle.
  # The benchmarks are built and run by the optimised build (stage benchmarks).
  step configure configure_test
  step build build_in build/test sanitizer
  # The summary reads the run's log, also when the run fails.
  kernel_log=build/test
  step run run_ctest build/test
}

stage_tsan() {
  stage_needs clang++ clang "$sorvelin_symbolizer" llvm-14 Xvfb xvfb xauth xauth
  step configure configure build/tsan clang -DSORVELIN_SANITIZE=thread -DSORVELIN_BENCHMARKS=OFF -DSORVELIN_OWN_X_SERVER=ON
  step build build_in build/tsan sanitizer
  step run run_ctest build/tsan
}

stage_fuzz() {
  stage_needs clang++ clang "$sorvelin_symbolizer" llvm-14
  if ! have_libfuzzer; then
    echo "Fuzz targets need clang with libFuzzer, which is not installed." >&2
    return 1
  fi
  # After the test stage the binary is built already; alone, this builds what it links.
  step configure configure_test
  step build build_in build/test sanitizer sorvelin_fuzz
  step run run_fuzzers build/test
}
# One libFuzzer process per target, each allowed 2 GiB: the sanitizer rule.
run_fuzzers() {
  step_jobs=$(sorvelin_jobs sanitizer)
  SORVELIN_JOBS=$step_jobs tools/setup/run_fuzzers.sh "$1"
}

# One optimised build serves the plain, plughost and benchmarks stages: the libraries are
# compiled once for all three. Its own folder, so ./run.sh's build/release keeps its options.
# The tests change nothing the libraries or the bundle are compiled with.
optimised=build/optimised
configure_optimised() {
  configure "$optimised" gcc -DCMAKE_BUILD_TYPE=Release -DSORVELIN_TESTS=ON -DSORVELIN_BENCHMARKS=ON \
    -DSORVELIN_OWN_X_SERVER=ON
}

# The suite once more in the optimised build: the lane without a sanitizer and without the
# real-time guard, where the heap is glibc's and a freed address may be taken again at once.
# Tests with nothing but the guard's counts or a sanitizer's findings to check skip here;
# under SORVELIN_CI=1 those skips alone are accepted (listed at the end of the run), any
# other fails as in the sanitizer stages.
stage_plain() {
  stage_needs g++ g++ Xvfb xvfb xauth xauth git git
  step configure configure_optimised
  step build build_in "$optimised" plain
  step run run_plain_ctest "$optimised"
}
run_plain_ctest() {
  local -x SORVELIN_NO_SKIPS=${SORVELIN_NO_SKIPS:-0}
  [ "$SORVELIN_NO_SKIPS" = 1 ] && SORVELIN_NO_SKIPS=unbuilt
  local status=0 skips
  run_ctest "$1" || status=1
  skips=$(grep -ho '\[ accepted \] skip without .*' "$1/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true)
  if [ -n "$skips" ]; then
    echo "Skipped for want of what this build leaves out, accepted in $1:"
    printf '%s\n' "$skips" | sed 's/^\[ accepted \] skip without /   /'
  fi
  return "$status"
}

# The independent host (built with its own script, kept until its sources change) judges
# the entry points of the gain test plug-in and of the bundle, both optimised.
# The host's own script configures a plain CMake build; CMake takes the compiler launcher
# from the environment, so a rebuilt host (a fresh clone) is served by the shared ccache,
# in the modes the project's builds use (see CMakeLists.txt).
build_host() {
  if command -v ccache >/dev/null; then
    CCACHE_DEPEND=1 CCACHE_INODECACHE=1 CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache \
      tools/plughost/build.sh build/plughost >/dev/null
  else
    tools/plughost/build.sh build/plughost >/dev/null
  fi
}
stage_plughost() {
  stage_needs g++ g++ make make cmake cmake Xvfb xvfb xauth xauth
  local plughost=build/plughost/plughost
  if [ ! -x "$plughost" ] || [ -n "$(find tools/plughost -newer "$plughost" -print -quit)" ]; then
    step build-host build_host
  fi
  step configure configure_optimised
  step build build_in "$optimised" plain sorvelin_gaintest
  step run tools/devhost/plughost_checks.sh "$plughost" "$optimised/SorvelinGainTest.vst3"
  # editrender: the render set's renders with editor edits (tools/bench/renderset.sh).
  step build-bundle build_in "$optimised" plain sorvelin_bundle pngdiff editorreference editorinput editrender
  # The bundle's checks open its editor, which needs a display.
  local tools=("$optimised/bin/pngdiff" "$optimised/bin/editorreference" "$optimised/bin/editorinput")
  step run-bundle tools/testing/own_x_server.sh \
    tools/bundle/plughost_vst3.sh "$plughost" "$optimised/Sorvelin.vst3" "${tools[@]}"
  step run-bundle-vst2 tools/testing/own_x_server.sh \
    tools/bundle/plughost_vst2.sh "$plughost" "$optimised/Sorvelin.vst3" "${tools[@]}"
}

# Each benchmark once, on small inputs: it must run, its timing is not judged here. The
# optimised build compiles them for less than the sanitizer build did, and runs them faster;
# the code they measure is checked under the sanitizers by the tests.
stage_benchmarks() {
  stage_needs openssl openssl
  step configure configure_optimised
  step build build_in "$optimised" plain sorvelin_benchmarks
  step run run_benchmarks "$optimised"
}
# Every binary runs even after one failed; each failure is named with its exit status.
run_benchmarks() {
  local b status failed=0
  for b in "$1"/bin/*_benchmarks; do
    [ -x "$b" ] || continue
    echo "-- $b"
    status=0
    "$b" --benchmark_min_time=0.001 >/dev/null || status=$?
    if [ "$status" -ne 0 ]; then
      echo "FAILED: $b (exit status $status)" >&2
      failures+=("$b (exit status $status)")
      failed=1
    fi
  done
  return "$failed"
}

all_stages=(test tsan fuzz plain plughost benchmarks)

# Processor time (user + system, clock ticks) of this shell's finished child processes:
# what a step cost whatever else the machine was running.
child_ticks() {
  local stat
  read -r stat </proc/$$/stat
  local fields=(${stat##*) })
  echo $((fields[13] + fields[14]))
}
ticks_per_second=$(getconf CLK_TCK)
seconds() { printf '%d.%d' $(($1 / ticks_per_second)) $(($1 * 10 / ticks_per_second % 10)); }

step_times=()
stage_name=""
step_name=""
step() {
  local name=$1 start=$SECONDS ticks
  ticks=$(child_ticks)
  shift
  step_name=$name
  step_jobs=""
  "$@"
  ticks=$(($(child_ticks) - ticks))
  step_times+=("$(printf '%-24s %6ds %9ss %5s' "$stage_name $name" $((SECONDS - start)) "$(seconds $ticks)" "$step_jobs")")
  step_name=""
}
report() {
  local status=$?
  echo "== step times (wall, processor, parallel jobs) on $(nproc) processors, $(sorvelin_memory_mib) MiB available"
  [ ${#step_times[@]} -gt 0 ] && printf '   %s\n' "${step_times[@]}"
  [ -n "$stage_name" ] && echo "   $stage_name ${step_name:-} failed"
  printf '   %-24s %6ds %9ss\n' total "$SECONDS" "$(seconds $(($(child_ticks) - start_ticks)))"
  if [ -n "$kernel_log" ]; then
    describe_kernel_levels "$kernel_log"
    echo "== kernel levels: $kernel_levels"
  fi
  if [ ${#failures[@]} -gt 0 ]; then
    echo "== failed"
    printf '   %s\n' "${failures[@]}"
  fi
  # A stage left unfinished (a signal stopped it) is a failure whatever the status says.
  if [ "$status" -eq 0 ] && [ -z "$stage_name" ]; then
    echo "== all tests passed"
  else
    echo "== tests failed"
    [ "$status" -ne 0 ] || exit 1
  fi
}

stages=("${all_stages[@]}")
[ $# -gt 0 ] && stages=("$@")
for s in "${stages[@]}"; do
  declare -F "stage_$s" >/dev/null || { echo "Unknown stage '$s'; stages: ${all_stages[*]}" >&2; exit 2; }
done
start_ticks=$(child_ticks)
trap report EXIT
for s in "${stages[@]}"; do
  echo "== [$(date +%H:%M:%S), ${SECONDS}s] $s"
  stage_name=$s
  "stage_$s"
  stage_name=""
done
