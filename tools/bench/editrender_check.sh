#!/usr/bin/env bash
# The render set's renders with editor edits repeat bit for bit, and an edit one block later
# sounds different: editrender twice with the same edits, then once with the first edit a
# block later, at a small and a large block.
#
#   tools/bench/editrender_check.sh build/test/bin/editrender
set -euo pipefail
editrender=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for block in 64 4096; do
  args=(--set "Mode (Global)=0.333333" --block "$block" --noise --seed 7 --amp 0.3 --length 2 --tail 0.5)
  later=$((28672 + block))
  "$editrender" --out "$work/a.wav" "${args[@]}" --edit "Dry (Global)=0.4@28672" --edit "Freeze (Delay 2)=1@53248"
  "$editrender" --out "$work/b.wav" "${args[@]}" --edit "Dry (Global)=0.4@28672" --edit "Freeze (Delay 2)=1@53248"
  "$editrender" --out "$work/c.wav" "${args[@]}" --edit "Dry (Global)=0.4@$later" --edit "Freeze (Delay 2)=1@53248"
  if ! cmp -s "$work/a.wav" "$work/b.wav"; then
    echo "editrender_check: two renders with the same edits at $block frames differ" >&2
    exit 1
  fi
  if cmp -s "$work/a.wav" "$work/c.wav"; then
    echo "editrender_check: an edit one block later at $block frames changed nothing" >&2
    exit 1
  fi
done
echo "editrender_check: repeatable, and an edit a block later is heard"
