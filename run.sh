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
# The product's fonts: Debian's Roboto in the global data root's "Fonts" folder, so text
# looks the same whatever fonts the system has (root or sudo where the folder needs it).
fonts="${SORVELIN_GLOBAL_DATA:-/usr/local/share/VeltraneDigital}/Fonts"
as_owner=()
if ! mkdir -p "$fonts" 2>/dev/null || [ ! -w "$fonts" ]; then as_owner=(sudo); fi
"${as_owner[@]}" mkdir -p "$fonts"
"${as_owner[@]}" cp /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-*.ttf "$fonts"/
# The "Neon" style in the styles folder beside them: the style settings' fall-back and the
# one entry of the style list.
styles="${SORVELIN_GLOBAL_DATA:-/usr/local/share/VeltraneDigital}/ZStyles"
"${as_owner[@]}" mkdir -p "$styles"
"${as_owner[@]}" cp "$build/generated/styles/Neon.zstyle" "$styles/Neon.zstyle.new"
"${as_owner[@]}" mv "$styles/Neon.zstyle.new" "$styles/Neon.zstyle"
# Installs the bundle for VST 3 hosts (a copy renamed into place, so a host never sees
# half a bundle), then renders the test signal through the installed plug-in.
plugin="$HOME/.vst3/Sorvelin.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$plugin.new"
cp -r "$build/Sorvelin.vst3" "$plugin.new"
rm -rf "$plugin"
mv "$plugin.new" "$plugin"
echo "Installed $plugin"
"$build/bin/devhost" --echo --out "$build/render.wav" "$plugin"
# The same library serves VST 2.4 hosts from ~/.vst (copied, then renamed into place).
vst2="$HOME/.vst/Sorvelin.so"
mkdir -p "$HOME/.vst"
cp "$build/Sorvelin.vst3/Contents/x86_64-linux/Sorvelin.so" "$vst2.new"
mv "$vst2.new" "$vst2"
echo "Installed $vst2"
"$build/bin/devhost" --echo --format vst2 --out "$build/render_vst2.wav" "$vst2"
