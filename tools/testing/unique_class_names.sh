#!/usr/bin/env bash
# Fails when two headers of the libraries, plug-in, modules or product define a class of
# the same name (the project's classes, named Z..., at the top level; a header may define
# one in several branches of its own): both land in one binary, and the linker keeps one class's vtable and
# inline members for both (objects of the other then run the wrong code).
# Test helpers (testing/ folders) and the independent host are not linked together.
set -euo pipefail
cd "$(dirname "$0")/../.."
duplicates=$(git ls-files -- '*.h' ':!:tools/plughost/*' ':!:**/testing/*' |
  xargs grep -HoE '^(class|struct) Z[A-Za-z0-9_]*( final)? *(: [^:]|\{|$)' |
  sed -E 's/^([^:]*):(class|struct) ([A-Za-z0-9_]+).*/\3 \1/' |
  sort -u | awk '{files[$1] = files[$1] " " $2; count[$1]++} END {for (n in count) if (count[n] > 1) print n ":" files[n]}')
if [ -n "$duplicates" ]; then
  echo "Classes defined in more than one header:"
  echo "$duplicates"
  exit 1
fi
echo "Every class name is defined once."
