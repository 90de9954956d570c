#!/usr/bin/env bash
# Runs every test: the sanitizer build with CTest, the ThreadSanitizer build of the
# threaded tests, each fuzz target briefly and each benchmark once. Non-zero on failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/packages.sh
sorvelin_install_packages "${sorvelin_packages[@]}"
jobs=$(sorvelin_jobs)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
stage() { echo "== [$(date +%H:%M:%S), ${SECONDS}s] $*"; }

stage "sanitizer build (address, undefined)"
cmake -S . -B build/test -G Ninja -DSORVELIN_SANITIZE=address -DSORVELIN_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure --no-tests=error

stage "thread sanitizer build (threaded tests)"
cmake -S . -B build/tsan -G Ninja -DSORVELIN_SANITIZE=thread -DSORVELIN_BENCHMARKS=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
ctest --test-dir build/tsan -j "$jobs" --output-on-failure

if command -v clang++ >/dev/null 2>&1 && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  stage "fuzz targets"
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSORVELIN_FUZZERS=ON -DSORVELIN_TESTS=OFF -DSORVELIN_BENCHMARKS=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs"
  tools/setup/run_fuzzers.sh build/fuzz
else
  echo "== fuzz targets skipped: clang with libFuzzer is not installed"
fi

stage "real host: plughost against the gain test plug-in"
sorvelin_install_packages juce-modules-source juce-modules-source-data fst-dev libx11-dev
plughost=build/plughost/plughost
if [ ! -x "$plughost" ] || [ -n "$(find tools/plughost -newer "$plughost" -print -quit)" ]; then
  tools/plughost/build.sh build/plughost >/dev/null
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVELIN_TESTS=OFF -DSORVELIN_BENCHMARKS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target sorvelin_gaintest
tools/devhost/plughost_checks.sh "$plughost" build/release/SorvelinGainTest.vst3

stage "benchmarks (one brief run each, timing not judged)"
for b in build/test/bin/*_benchmarks; do
  [ -x "$b" ] || continue
  echo "-- $b"
  "$b" --benchmark_min_time=0.001 >/dev/null
done
stage "all tests passed"
