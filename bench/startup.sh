#!/usr/bin/env bash
# Start-up of kvx against the floor: times, alternating in one run, (a) kvx from process
# start until its window is shown with the focus placed and the office identifier fetched
# (kvx --quit-when-ready), and (b) bare_dialog, an empty QDialog of the same size that
# quits when shown. Both run on the offscreen platform against a live kvx-host in private
# folders. Prints the medians of wall time, CPU time and peak memory (max RSS) and the
# ratios a/b.
# Usage: bench/startup.sh [runs, default 15] [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
bin=${2:-build}/bin
for program in kvx kvx-host bare_dialog; do
  [ -x "$bin/$program" ] || { echo "startup.sh: $bin/$program is missing; run scripts/build first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "startup.sh: /usr/bin/time is missing; run scripts/install-deps" >&2; exit 1; }

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME"

"$bin/kvx-host" --log "$work/host-log.jsonl" >"$work/host.out" 2>&1 &
host=$!
trap 'kill "$host" 2>/dev/null; wait "$host" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do "$bin/kvx-host" --ping >/dev/null 2>&1 && break; sleep 0.05; done
"$bin/kvx-host" --ping >/dev/null

# A checked run: fails the script when the program fails or hangs; appends its max RSS
# in KiB to file $1. The wrappers cost tens of milliseconds, so these runs are not timed.
measure_memory() {
  local out=$1
  shift
  if ! timeout 30 /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr"; then
    echo "startup.sh: $* failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  tail -n 1 "$work/rss" >>"$out"
}

# A timed run, straight from this shell: appends "<wall ms> <cpu ms>" to file $1.
TIMEFORMAT='%3R %3U %3S'
measure_time() {
  local out=$1
  shift
  { time "$@" >/dev/null 2>"$work/stderr"; } 2>"$work/times" || { cat "$work/stderr" >&2; exit 1; }
  awk '{ printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/times" >>"$out"
}

# The first runs check that both programs work and fill the page cache.
measure_memory /dev/null "$bin/kvx" --quit-when-ready
measure_memory /dev/null "$bin/bare_dialog"
for _ in $(seq "$runs"); do
  measure_time "$work/kvx.time" "$bin/kvx" --quit-when-ready
  measure_time "$work/bare.time" "$bin/bare_dialog"
  measure_memory "$work/kvx.rss" "$bin/kvx" --quit-when-ready
  measure_memory "$work/bare.rss" "$bin/bare_dialog"
done

# Every kvx run fetched the office identifier from the session.
profiles=$(grep -c '"kind":"profile"' "$work/host-log.jsonl" || true)
if [ "$profiles" -ne $((2 * runs + 1)) ]; then
  echo "startup.sh: kvx asked for the office profile $profiles times in $((2 * runs + 1)) runs" >&2
  exit 1
fi

median() { # column $1 of file $2
  cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
awk -v runs="$runs" \
    -v kw="$(median 1 "$work/kvx.time")" -v bw="$(median 1 "$work/bare.time")" \
    -v kc="$(median 2 "$work/kvx.time")" -v bc="$(median 2 "$work/bare.time")" \
    -v km="$(median 1 "$work/kvx.rss")" -v bm="$(median 1 "$work/bare.rss")" 'BEGIN {
  printf "%d runs each, medians           kvx  bare_dialog  kvx/bare\n", runs
  printf "start-up, wall time (ms)   %9.1f  %11.1f  %8.2f\n", kw, bw, kw / bw
  printf "start-up, CPU time (ms)    %9.1f  %11.1f  %8.2f\n", kc, bc, kc / bc
  printf "peak memory, max RSS (MiB) %9.1f  %11.1f  %8.2f\n", km / 1024, bm / 1024, km / bm
}'
