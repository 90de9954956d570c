#!/usr/bin/env bash
# Main job: installs what is missing and builds the release framework and plug-in core.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/packages.sh
sorvelin_install_packages "${sorvelin_build_packages[@]}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSORVELIN_TESTS=OFF -DSORVELIN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(sorvelin_jobs)"
echo "Release libraries built in $build (no plug-in binary to load or render through yet)."
