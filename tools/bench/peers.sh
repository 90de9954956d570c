#!/usr/bin/env bash
# Sorvelin's processor use beside the delays a user would pick instead, through the
# independent host (tools/plughost). A benchmark, never a gate: it prints figures.
#
#   tools/bench/peers.sh [--rounds N] [--cpu N] [--length S] [--blocks LIST] [--no-editor]
#                        [--editor-only] [--wait S] [--bundle DIR.vst3]
#
# Part 1, the block: each plug-in renders --length seconds of noise at 48 kHz at each host
# block size of --blocks (default 32,64,256,512,1024,4096; --block N is one size), in
# interleaved rounds (every plug-in and size once a round, so a change of the machine's
# load falls on all of them alike), pinned to one processor (taskset) and unpinned.
# Sorvelin runs through its VST 3 and its VST 2.4 entry. One table a mode: each realtime
# factor's median per size and Sorvelin's ratios to the multi-tap peer. A render that
# fails is reported and left out of its median. The goal (Sorvelin at least 1.0x the
# multi-tap peer, 1.5x from 512 frames on) is judged pinned; ZamDelay is mono and only
# reported.
# --bundle measures that bundle instead of building build/release; PLUGHOST names another
# host binary.
# Part 2, the editor: the open editor's processor share at rest and with audio running,
# against the multi-tap peer's editor, each under an X server of this script's own; the
# host process and the X server are both counted, over a window after start-up settles.
#
# Installs the two Debian peers when missing, builds the release bundle (build/release, as
# ./run.sh does) and the host (build/plughost) when missing or older than their sources.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

rounds=5
cpu=""
length=30
blocks=32,64,256,512,1024,4096
bundle=""
wait_seconds=20
settle=6
run_block=1
run_editor=1
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=$2; shift ;;
    --cpu) cpu=$2; shift ;;
    --length) length=$2; shift ;;
    --block | --blocks) blocks=$2; shift ;;
    --bundle) bundle=$2; shift ;;
    --wait) wait_seconds=$2; shift ;;
    --no-editor) run_editor=0 ;;
    --editor-only) run_block=0 ;;
    -h | --help) sed -n '2,23p' "$0"; exit 0 ;;
    *) echo "peers.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ "$rounds" -lt 5 ]; then
  echo "peers.sh: at least 5 rounds (a median of fewer says little on a shared machine)" >&2
  exit 2
fi
[ "$wait_seconds" -gt $((settle + 4)) ] || { echo "peers.sh: --wait must exceed $((settle + 4)) s" >&2; exit 2; }
IFS=, read -r -a block_list <<<"$blocks"
for b in "${block_list[@]}"; do
  [[ "$b" =~ ^[1-9][0-9]*$ ]] || { echo "peers.sh: --blocks takes sizes such as 64,512 (got '$blocks')" >&2; exit 2; }
done

source tools/setup/packages.sh
sorvelin_install_packages "${sorvelin_build_packages[@]}" lsp-plugins-vst zam-plugins xvfb xauth util-linux

sorvelin=${bundle:-$root/build/release/Sorvelin.vst3}
multitap=/usr/lib/vst/lsp-plugins/art-delay-stereo.so
mono=/usr/lib/vst3/ZamDelay.vst3
plughost=${PLUGHOST:-$root/build/plughost/plughost}

if [ -z "$bundle" ]; then
  # The release bundle, built as ./run.sh builds it (ninja brings an existing tree up to date).
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVELIN_TESTS=OFF -DSORVELIN_BENCHMARKS=OFF >/dev/null
  cmake --build build/release -j "$(sorvelin_jobs)" --target sorvelin_bundle >/dev/null
fi
if [ -z "${PLUGHOST:-}" ] && { [ ! -x "$plughost" ] || [ -n "$(find tools/plughost -newer "$plughost" -print -quit)" ]; }; then
  echo "Building the independent host (a few minutes the first time)..."
  tools/plughost/build.sh build/plughost >/dev/null
fi
sorvelin_so=$sorvelin/Contents/x86_64-linux/Sorvelin.so
for p in "$sorvelin" "$sorvelin_so" "$multitap" "$mono" "$plughost"; do
  [ -e "$p" ] || { echo "peers.sh: missing $p" >&2; exit 1; }
done

# The machine and the kernels' dispatch level: the library's own rule (AVX-512 F, DQ, BW
# and VL; else AVX2 with FMA; else SSE2), capped by SORVELIN_SIMD as the library caps it.
model=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
flags=" $(awk -F': ' '/^flags/ { print $2; exit }' /proc/cpuinfo) "
level=sse2
case "$flags" in *" avx2 "*) case "$flags" in *" fma "*) level=avx2 ;; esac ;; esac
if [ "$level" = avx2 ]; then
  all=1
  for f in avx512f avx512dq avx512bw avx512vl; do case "$flags" in *" $f "*) ;; *) all=0 ;; esac; done
  [ "$all" = 1 ] && level=avx512
fi
rank() { case "$1" in sse2) echo 0 ;; avx2) echo 1 ;; avx512) echo 2 ;; *) echo 9 ;; esac; }
if [ -n "${SORVELIN_SIMD:-}" ] && [ "$(rank "$SORVELIN_SIMD")" -lt "$(rank "$level")" ]; then level=$SORVELIN_SIMD; fi
processors=$(nproc)
[ -n "$cpu" ] || cpu=$((processors - 1))
echo "Processor: $model ($processors processors); dispatch level: $level"
read -r load1 load5 _ </proc/loadavg
echo "Load average at start: $load1 (1 min), $load5 (5 min)"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

names=(sorvelin sorvelin2 multitap mono)
declare -A path=([sorvelin]=$sorvelin [sorvelin2]=$sorvelin_so [multitap]=$multitap [mono]=$mono)
declare -A format=([sorvelin]=vst3 [sorvelin2]=vst2 [multitap]=vst2 [mono]=vst3)
declare -A label=([sorvelin]="Sorvelin (VST 3)" [sorvelin2]="Sorvelin (VST 2.4)" [multitap]="art-delay-stereo (VST 2)" [mono]="ZamDelay (VST 3, mono)")
declare -A layout=([sorvelin]=stereo [sorvelin2]=stereo [multitap]=stereo [mono]=mono)

# One render at one block size: appends its realtime factor to its file, or reports the
# failure and counts it apart (a failed render says nothing about speed).
render() {
  local name=$1 mode=$2 size=$3 line factor
  local command=("$plughost" process "${path[$name]}" --format "${format[$name]}" --out "$work/$name.wav"
    --noise --length "$length" --rate 48000 --block "$size" --layout "${layout[$name]}")
  if [ "$mode" = pinned ]; then command=(taskset -c "$cpu" "${command[@]}"); fi
  line=$("${command[@]}" 2>/dev/null | grep -E '^\{"event": ?"process"' || true)
  factor=$(sed -n 's/.*"realtime_factor": *\([0-9.eE+-]*\).*/\1/p' <<<"$line")
  if [ -z "$factor" ]; then
    echo "peers.sh: render failed: ${label[$name]}, $size frames, $mode (left out of the median)" >&2
    echo x >>"$work/$name.$mode.$size.failed"
    return
  fi
  echo "$factor" >>"$work/$name.$mode.$size"
}
# The median of a file of figures ("nan" when every render failed).
median_of() { if [ -s "$1" ]; then median <"$1"; else echo nan; fi; }
failures() { if [ -e "$1" ]; then wc -l <"$1"; else echo 0; fi; }
cell() { awk -v v="$1" 'BEGIN { if (v == "nan") printf "%11s", "failed"; else printf "%10.1fx", v }'; }
ratio_cell() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "nan" || b == "nan" || b <= 0) printf "%9s", "n/a"; else printf "%9.2f", a / b }'; }

if [ "$run_block" = 1 ]; then
  echo
  echo "Block: $length s of noise, 48 kHz, blocks of ${block_list[*]} frames, $rounds interleaved rounds; pinned to processor $cpu"
  for ((r = 1; r <= rounds; ++r)); do
    for mode in pinned unpinned; do
      for size in "${block_list[@]}"; do
        for name in "${names[@]}"; do
          render "$name" "$mode" "$size"
        done
      done
    done
  done
  for mode in pinned unpinned; do
    echo
    echo "Realtime factors, medians, $mode (ratios: Sorvelin / art-delay-stereo; goal >= 1.0, and >= 1.5 from 512 frames)"
    printf '%7s %11s %11s %11s %11s %9s %9s\n' block "VST 3" "VST 2.4" multi-tap "mono" "VST 3" "VST 2.4"
    failed_total=0
    for size in "${block_list[@]}"; do
      declare -A med=()
      for name in "${names[@]}"; do
        med[$name]=$(median_of "$work/$name.$mode.$size")
        failed_total=$((failed_total + $(failures "$work/$name.$mode.$size.failed")))
      done
      printf '%7s %s %s %s %s %s %s\n' "$size" "$(cell "${med[sorvelin]}")" "$(cell "${med[sorvelin2]}")" \
        "$(cell "${med[multitap]}")" "$(cell "${med[mono]}")" \
        "$(ratio_cell "${med[sorvelin]}" "${med[multitap]}")" "$(ratio_cell "${med[sorvelin2]}" "${med[multitap]}")"
    done
    echo "(VST 3 and VST 2.4: Sorvelin's entries; multi-tap: art-delay-stereo (VST 2); mono: ZamDelay (VST 3), no goal)"
    [ "$failed_total" = 0 ] || echo "Failed renders, $mode: $failed_total (left out of the medians above)"
  done
  if [ "$rounds" -le 9 ]; then
    echo
    echo "Each round, pinned:"
    for size in "${block_list[@]}"; do
      for name in "${names[@]}"; do
        f=$work/$name.pinned.$size
        printf '%7s %-26s %s\n' "$size" "${label[$name]}" "$([ -e "$f" ] && tr '\n' ' ' <"$f" | sed 's/ $//')"
      done
    done
  fi
fi

# Processor ticks (user + system, all threads) of a process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)

# An X server of this script's own, so that its processor time is the editor's alone.
start_x() {
  local auth=$work/Xauthority cookie display=""
  cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  rm -f "$work/ready"
  mkfifo "$work/ready"
  xauth -q -f "$auth" add :0 . "$cookie" 2>/dev/null
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -auth "$auth" 3>"$work/ready" </dev/null \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 60 display <"$work/ready" || { echo "peers.sh: Xvfb did not start" >&2; exit 1; }
  xauth -q -f "$auth" add ":$display" . "$cookie" 2>/dev/null
  export DISPLAY=":$display" XAUTHORITY=$auth PLUGHOST_NO_XVFB=1
}
stop_x() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# The editor's share of one processor (percent) over the window from `settle` seconds
# after start to 2 s before the host closes it: host process and X server together.
editor_share() {
  local name=$1 audio=$2 host h0 x0 h1 x1 t0 t1 window=$((wait_seconds - settle - 2))
  start_x
  local command=("$plughost" editor "${path[$name]}" --screenshot "$work/$name.png" --wait "$wait_seconds")
  [ "$audio" = 1 ] && command+=(--audio)
  "${command[@]}" >"$work/editor.out" 2>/dev/null &
  host=$!
  sleep "$settle"
  h0=$(ticks "$host"); x0=$(ticks "$xvfb_pid"); t0=$(date +%s.%N)
  sleep "$window"
  h1=$(ticks "$host"); x1=$(ticks "$xvfb_pid"); t1=$(date +%s.%N)
  wait "$host" || true
  stop_x
  if ! grep -Eq '"event": ?"editor"' "$work/editor.out"; then echo "n/a"; return; fi
  awk -v h=$((h1 - h0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
    'BEGIN { w = t1 - t0; printf "%.1f %.1f %.1f", 100 * (h + x) / hz / w, 100 * h / hz / w, 100 * x / hz / w }'
}

show() { if [ "$1" = n/a ]; then echo "n/a"; else read -r a b c <<<"$1"; printf '%5.1f %% (%.1f + %.1f)' "$a" "$b" "$c"; fi; }
if [ "$run_editor" = 1 ]; then
  echo
  echo "Editor: share of one processor (host process + X server), $((wait_seconds - settle - 2)) s after $settle s of start-up"
  printf '%-28s %22s %22s\n' "" "at rest" "with audio"
  for name in sorvelin multitap; do
    rest=$(editor_share "$name" 0)
    audio=$(editor_share "$name" 1)
    printf '%-28s %22s %22s\n' "${label[$name]}" "$(show "$rest")" "$(show "$audio")"
  done
  echo "(goals: Sorvelin at rest <= 2 %; with audio at most the peer's editor)"
fi
read -r load1 load5 _ </proc/loadavg
echo "Load average at end: $load1 (1 min), $load5 (5 min)"
