#!/usr/bin/env bash
# Main job: installs what is missing, builds the release configuration and renders a test
# signal through the plug-in with the development host.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/packages.sh
sorvelin_install_packages "${sorvelin_build_packages[@]}"

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSORVELIN_TESTS=OFF -DSORVELIN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(sorvelin_jobs)"
# Renders through the installed plug-in, or the gain test plug-in until there is one.
plugin="$HOME/.vst3/Sorvelin.vst3"
[ -d "$plugin" ] || plugin="$build/SorvelinGainTest.vst3"
"$build/bin/devhost" --out "$build/render.wav" "$plugin"
