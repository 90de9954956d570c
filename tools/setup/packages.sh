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
  libx11-dev libxext-dev libxinerama-dev libgl-dev libglew-dev libpng-dev
  fonts-roboto-unhinted
)

# Testing (./test.sh adds these): the test and benchmark libraries, clang with libFuzzer and
# the sanitizers' symbolizer (their reports' files and lines), the locale sources the
# decimal-comma tests compile a locale from, git (the class-name check lists the sources
# with it), what the independent host (tools/plughost) is built from, FFTW (test oracle and
# benchmark reference), OpenSSL's command (the MD5 benchmark's reference), RandR's
# development files (the monitor tests lay out the monitors of a private server), and the X
# resource extension's library the soak's instance driver counts X resources with.
sorvelin_test_packages=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm-14
  locales git openssl
  juce-modules-source juce-modules-source-data fst-dev libx11-dev
  libfftw3-dev
  xvfb xauth libgl1-mesa-dri libxtst-dev fonts-roboto-unhinted libpixman-1-dev time
  libxrandr-dev libxres-dev
)

# The symbolizer Debian's clang 14 sanitizer runtimes run (package llvm-14).
sorvelin_symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer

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

# Memory this process may still use, in MiB: what the system has available, or less when
# a control group (a container's limit, cgroup v2 or v1) leaves less.
sorvelin_memory_mib() {
  local kb free path dir max used
  kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null)
  free=$((${kb:-0} / 1024))
  while IFS=: read -r _ controllers path; do
    case ",$controllers," in
      ,,) dir=/sys/fs/cgroup$path max=memory.max used=memory.current ;;
      *,memory,*) dir=/sys/fs/cgroup/memory$path max=memory.limit_in_bytes used=memory.usage_in_bytes ;;
      *) continue ;;
    esac
    # The group's own limit and those of the groups above it.
    while [ -d "$dir" ]; do
      if [ -r "$dir/$max" ] && [ -r "$dir/$used" ]; then
        local limit usage
        limit=$(cat "$dir/$max") usage=$(cat "$dir/$used")
        if [ "$limit" != max ] && [ "$limit" -lt $((1 << 60)) ] && [ $(((limit - usage) / 1048576)) -lt "$free" ]; then
          free=$(((limit - usage) / 1048576))
        fi
      fi
      [ "$dir" = /sys/fs/cgroup ] || [ "$dir" = /sys/fs/cgroup/memory ] && break
      dir=${dir%/*}
    done
  done </proc/self/cgroup 2>/dev/null
  echo $((free > 0 ? free : 0))
}

# Parallel jobs for one build or run, decided when it starts: the processors this process
# may run on, but no more than one job per 2 GiB of available memory for sanitizer builds
# (`sorvelin_jobs sanitizer`) or per 1 GiB for plain ones (the default), and at least 1.
# SORVELIN_JOBS, when set, decides instead (a shared machine).
sorvelin_jobs() {
  if [ -n "${SORVELIN_JOBS:-}" ]; then
    echo "$SORVELIN_JOBS"
    return
  fi
  local per=1024 cpus jobs
  [ "${1:-plain}" = sanitizer ] && per=2048
  cpus=$(nproc 2>/dev/null || echo 1)
  jobs=$(($(sorvelin_memory_mib) / per))
  [ "$jobs" -gt "$cpus" ] && jobs=$cpus
  [ "$jobs" -lt 1 ] && jobs=1
  echo "$jobs"
}
