#!/usr/bin/env bash
# The Debian packages each command needs, installed only when some are missing.
# Works as root, or as a user with sudo. Sourced by run.sh and test.sh.
#
# Add a package to the set of the command that first needs it, one line per purpose:
# a library the product links goes to the build set, a test-only tool to the test set.

# Building the product (./run.sh and ./test.sh): the toolchain and the libraries linked,
# and the product's fonts (./run.sh copies Roboto into the global data folder).
sorvelin_build_packages=(
  build-essential cmake ninja-build pkg-config ccache
  zlib1g-dev libbz2-dev libfreetype-dev libflac-dev libmad0-dev libjpeg62-turbo-dev
  libx11-dev libxext-dev libgl-dev libglew-dev libpng-dev
  fonts-roboto-unhinted
)

# Testing (./test.sh adds these): the test and benchmark libraries, clang with libFuzzer,
# the locale sources the decimal-comma tests compile a locale from, what the independent
# host (tools/plughost) is built from, and FFTW (test oracle and benchmark reference).
sorvelin_test_packages=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  locales
  juce-modules-source juce-modules-source-data fst-dev libx11-dev
  libfftw3-dev
  xvfb xauth libgl1-mesa-dri libxtst-dev fonts-roboto-unhinted libpixman-1-dev time
)

sorvelin_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  # sudo resets the environment, so the variable goes through env on the command line.
  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then apt=(sudo "${apt[@]}"); else
      echo "Packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
      return 1
    fi
  fi
  "${apt[@]}" update -q </dev/null || return 1
  "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" </dev/null || return 1
}

# Parallel jobs: SORVELIN_JOBS when set (a shared machine), else every processor.
sorvelin_jobs() {
  if [ -n "${SORVELIN_JOBS:-}" ]; then echo "$SORVELIN_JOBS"; else nproc 2>/dev/null || echo 2; fi
}
