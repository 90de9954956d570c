#!/bin/bash
# A test build refuses to configure without what its checks need, naming what is missing,
# instead of silently dropping the independent host's checks: libXtst, libXRes, and a
# SORVELIN_PLUGHOST that names no file. Each case configures the tree afresh in a folder of
# its own; a library is hidden by a pkg-config search path that lists every module but it.
#   tools/testing/configure_checks.sh <source dir> <C compiler> <C++ compiler>
set -u
source_dir=$1 cc=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Every module pkg-config knows, except the one named.
hide_module() {
  local hidden=$1 dir="$work/pc-$1" path folder file
  mkdir -p "$dir"
  path=$(pkg-config --variable pc_path pkg-config)
  IFS=: read -r -a folders <<<"$path"
  for folder in "${folders[@]}"; do
    for file in "$folder"/*.pc; do
      [ -e "$file" ] || continue
      [ "$(basename "$file")" = "$hidden.pc" ] && continue
      [ -e "$dir/$(basename "$file")" ] || ln -s "$file" "$dir/"
    done
  done
  echo "$dir"
}

# expect_refusal <name> <text the error must contain> <environment ...> -- <cmake options ...>
expect_refusal() {
  local name=$1 text=$2
  shift 2
  local environment=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  shift
  local build="$work/build-$name" log="$work/$name.log"
  if env "${environment[@]}" cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_COMPILER="$cxx" -DSORVELIN_TESTS=ON -DSORVELIN_BENCHMARKS=OFF -DSORVELIN_FUZZERS=OFF "$@" \
    >"$log" 2>&1; then
    echo "FAILED $name: the test build configured" >&2
    failures=$((failures + 1))
  elif ! grep -qF "$text" "$log"; then
    echo "FAILED $name: the configure error does not say \"$text\":" >&2
    tail -n 20 "$log" >&2
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
  rm -rf "$build"
}

expect_refusal no-plughost-file "SORVELIN_PLUGHOST names no file: \"$work/no-such-host\"" \
  -- -DSORVELIN_PLUGHOST="$work/no-such-host"
expect_refusal plughost-folder "SORVELIN_PLUGHOST names no file: \"$work\"" -- -DSORVELIN_PLUGHOST="$work"
expect_refusal no-libxtst "needs libXtst (Debian package libxtst-dev)" \
  PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR="$(hide_module xtst)" --
expect_refusal no-libxres "needs libXRes (Debian package libxres-dev)" \
  PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR="$(hide_module xres)" --
[ "$failures" -eq 0 ]
