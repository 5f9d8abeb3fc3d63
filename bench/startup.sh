#!/usr/bin/env bash
# Start-up of kvx against the floor: times, alternating in one run, (a) kvx from process
# start until its window is shown with the focus placed and the office identifier fetched
# (kvx --quit-when-ready), once with an empty settings store (the first start) and once
# restoring a full request (a later start), and (b) bare_dialog,
# an empty QDialog of the same size that quits when shown. All run on the offscreen
# platform against a live kvx-host in private folders. Prints the medians of wall time,
# CPU time and peak memory (max RSS) and the ratios to the bare dialog.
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
# A session's runtime folder is a tmpfs (/run/user/<uid>); on a disk, taking the instance
# lock would add a disk sync (QLockFile's fdatasync) to every start.
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
empty="$work/config-empty"
full="$work/config-full"
mkdir -p "$empty" "$full/kvx"

# The full request of bench/support/FullRequest.cpp as OK leaves it in the store, but
# without the point of sale, so that this start too fetches the office identifier.
{
  legs=("LON 01SEP BA C" "FRA 03SEP LH C" "PAR 05SEP AF Y" "AMS 07SEP KL Y" "BRU 09SEP SN M" "MAD 11SEP IB M"
        "LIS 13SEP TP Y" "ROM 15SEP AZ C" "ATH 17SEP A3 Y" "IST 19SEP TK C" "CAI 21SEP MS Y")
  echo "[Settings]"
  echo "Origin=OSL"
  for k in "${!legs[@]}"; do
    read -r dest date air class <<<"${legs[$k]}"
    ind=""; [ "$k" -eq 2 ] && ind=1B
    printf 'Dest%d=%s\nInd%d=%s\nDate%d=%s\nAir%d=%s\nClass%d=%s\nGlobalRouting%d=\n' \
      "$k" "$dest" "$k" "$ind" "$k" "$date" "$k" "$air" "$k" "$class" "$k"
  done
  echo "Sales="
  echo "Ticket=CPH"
  echo "Discount="
} >"$full/kvx/kvx.conf"

"$bin/kvx-host" --log "$work/host-log.jsonl" >"$work/host.out" 2>&1 &
host=$!
trap 'kill "$host" 2>/dev/null; wait "$host" 2>/dev/null; rm -rf "$work" "$runtime"' EXIT
for _ in $(seq 100); do "$bin/kvx-host" --ping >/dev/null 2>&1 && break; sleep 0.05; done
"$bin/kvx-host" --ping >/dev/null

# A checked run with the settings store in folder $2: fails the script when the program
# fails or hangs, and appends its max RSS in KiB to file $1. The wrappers cost tens of
# milliseconds, so these runs are not timed.
measure_memory() {
  local out=$1 config=$2
  shift 2
  if ! XDG_CONFIG_HOME="$config" timeout 30 /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr"; then
    echo "startup.sh: $* failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  tail -n 1 "$work/rss" >>"$out"
}

# A timed run straight from this shell, with the settings store in folder $2: appends
# "<wall ms> <cpu ms>" to file $1.
TIMEFORMAT='%3R %3U %3S'
measure_time() {
  local out=$1 config=$2
  shift 2
  { time XDG_CONFIG_HOME="$config" "$@" >/dev/null 2>"$work/stderr"; } 2>"$work/times" || { cat "$work/stderr" >&2; exit 1; }
  awk '{ printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/times" >>"$out"
}

kvx=("$bin/kvx" --quit-when-ready)
# The first runs check that every case works and fill the page cache.
measure_memory /dev/null "$empty" "${kvx[@]}"
measure_memory /dev/null "$full" "${kvx[@]}"
measure_memory /dev/null "$empty" "$bin/bare_dialog"
for _ in $(seq "$runs"); do
  measure_time "$work/empty.time" "$empty" "${kvx[@]}"
  measure_time "$work/full.time" "$full" "${kvx[@]}"
  measure_time "$work/bare.time" "$empty" "$bin/bare_dialog"
  measure_memory "$work/empty.rss" "$empty" "${kvx[@]}"
  measure_memory "$work/full.rss" "$full" "${kvx[@]}"
  measure_memory "$work/bare.rss" "$empty" "$bin/bare_dialog"
done

# Every kvx run fetched the office identifier from the session, and the store was not
# written (the restored request must be the same in every run).
expected=$((4 * runs + 2))
profiles=$(grep -c '"kind":"profile"' "$work/host-log.jsonl" || true)
if [ "$profiles" -ne "$expected" ]; then
  echo "startup.sh: kvx asked for the office profile $profiles times in $expected runs" >&2
  exit 1
fi
if [ -e "$empty/kvx/kvx.conf" ]; then
  echo "startup.sh: kvx wrote the settings store" >&2
  exit 1
fi

median() { # column $1 of file $2
  cut -d' ' -f"$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
row() { # label, column, file suffix, scale
  local b
  b=$(median "$2" "$work/bare.$3")
  awk -v label="$1" -v e="$(median "$2" "$work/empty.$3")" -v f="$(median "$2" "$work/full.$3")" -v b="$b" -v s="$4" \
    'BEGIN { printf "%-27s %8.1f %5.2f  %8.1f %5.2f  %8.1f\n", label, e / s, e / b, f / s, f / b, b / s }'
}
echo "$runs runs each, medians        kvx, empty store  kvx, full request   bare_dialog"
echo "                                  value  ratio     value  ratio"
row "start-up, wall time (ms)" 1 time 1
row "start-up, CPU time (ms)" 2 time 1
row "peak memory, max RSS (MiB)" 1 rss 1024
