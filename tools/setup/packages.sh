#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
# Works as root, or as a user with sudo. Sourced by run.sh and test.sh.

sorvelin_packages=(
  build-essential cmake ninja-build pkg-config ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  zlib1g-dev libbz2-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev
  libflac-dev libmad0-dev libglew-dev libx11-dev
  libfftw3-dev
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
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "Packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q </dev/null || return 1
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null || return 1
}

sorvelin_jobs() {
  nproc 2>/dev/null || echo 2
}
