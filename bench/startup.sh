#!/usr/bin/env bash
# Start-up of kvx against two floors, on the offscreen platform and on a real X server
# (one private Xvfb for all the X runs). Times, alternating in one run:
#   (a) kvx --quit-when-ready, once with an empty settings store (the first start) and once
#       restoring a full request (a later start): from process start until its window is
#       on the screen, painted, with the focus placed and the office identifier fetched;
#   (b) bare_dialog, an empty QDialog of the same size, which loads no font;
#   (c) text_dialog, the same dialog with one label and one focused line edit: the least
#       a window showing text does.
# Every program quits once its window is exposed and painted, and prints when that was.
# kvx-host runs in private folders. Prints the medians of the time to the window shown,
# the process's wall and CPU time and (offscreen) its peak memory (max RSS), with the
# ratios of kvx to each floor.
# Usage: bench/startup.sh [runs, default 15] [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
bin=${2:-build}/bin
TIMEFORMAT='%3R %3U %3S'

# A timed run straight from this shell, with the settings store in folder $2: appends
# "<ms to the window shown> <wall ms> <cpu ms>" to file $1.
measure_time() {
  local out=$1 config=$2 start
  shift 2
  start=${EPOCHREALTIME/[.,]/}
  { time XDG_CONFIG_HOME="$config" "$@" >"$work/stdout" 2>"$work/stderr"; } 2>"$work/times" || {
    echo "startup.sh: $* failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  local shown
  shown=$(sed -n 's/^shown \([0-9]*\)$/\1/p' "$work/stdout")
  [ -n "$shown" ] || { echo "startup.sh: $* never said its window was shown" >&2; exit 1; }
  awk -v start="$start" -v shown="$shown" \
    '{ printf "%.1f %.1f %.1f\n", (shown - start) / 1000, $1 * 1000, ($2 + $3) * 1000 }' "$work/times" >>"$out"
}

# The four programs, alternating, $1 times each; results go to $work/<case>.$2.
time_all() {
  local n=$1 platform=$2
  for _ in $(seq "$n"); do
    measure_time "$work/empty.$platform" "$empty" "${kvx[@]}"
    measure_time "$work/full.$platform" "$full" "${kvx[@]}"
    measure_time "$work/bare.$platform" "$empty" "$bin/bare_dialog"
    measure_time "$work/text.$platform" "$empty" "$bin/text_dialog"
  done
}

kvx=("$bin/kvx" --quit-when-ready)

# A desktop session has its message bus, and Qt's accessibility bridge connects to it when
# the first label gets its text. Without one, every Qt program here would instead try to
# start a bus (dbus-launch) and wait for that, which no start at an agent's desk does;
# so the runs share a bus of their own unless there is one. KVX_STARTUP_NO_BUS=1 measures
# without a bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}${KVX_STARTUP_X:-}${KVX_STARTUP_NO_BUS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
bus="a session bus of their own (dbus-run-session)"
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || bus="no session bus"

# The X part: this script again under xvfb-run, in the folders and session of the first.
if [ -n "${KVX_STARTUP_X:-}" ]; then
  work=$KVX_STARTUP_X empty=$KVX_STARTUP_X/config-empty full=$KVX_STARTUP_X/config-full
  time_all 1 xwarm   # checks every case under X and fills the page cache
  time_all "$runs" x
  exit 0
fi

for program in kvx kvx-host bare_dialog text_dialog; do
  [ -x "$bin/$program" ] || { echo "startup.sh: $bin/$program is missing; run scripts/build first" >&2; exit 1; }
done
for tool in /usr/bin/time xvfb-run; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing; run scripts/install-deps test" >&2; exit 1; }
done

work=$(mktemp -d)
# A session's runtime folder is a tmpfs (/run/user/<uid>); on a disk, taking the instance
# lock would add a disk sync (QLockFile's fdatasync) to every start.
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
export XDG_RUNTIME_DIR="$runtime"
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

export QT_QPA_PLATFORM=offscreen
# The first runs check that every case works and fill the page cache.
for config in "$empty" "$full"; do measure_memory /dev/null "$config" "${kvx[@]}"; done
for floor in bare_dialog text_dialog; do measure_memory /dev/null "$empty" "$bin/$floor"; done
for _ in $(seq "$runs"); do
  time_all 1 offscreen
  measure_memory "$work/empty.rss" "$empty" "${kvx[@]}"
  measure_memory "$work/full.rss" "$full" "${kvx[@]}"
  measure_memory "$work/bare.rss" "$empty" "$bin/bare_dialog"
  measure_memory "$work/text.rss" "$empty" "$bin/text_dialog"
done

unset QT_QPA_PLATFORM
# A desktop's X server keeps running between programs. Xvfb by default starts over each
# time its last client leaves (its extensions set up again, its keymap compiled again by
# xkbcomp): some 70 ms of work on the shared cores while the next program starts, longer
# after a program with more to tear down, so every figure depended on what ran before it.
KVX_STARTUP_X="$work" xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp -noreset" "$0" "$runs" "${2:-build}"

# Every kvx run fetched the office identifier from the session, and the store was not
# written (the restored request must be the same in every run).
expected=$((6 * runs + 4))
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
  awk -v label="$1" -v s="$4" -v e="$(median "$2" "$work/empty.$3")" -v f="$(median "$2" "$work/full.$3")" \
    -v b="$(median "$2" "$work/bare.$3")" -v t="$(median "$2" "$work/text.$3")" \
    'BEGIN { printf "%-24s %7.1f %5.2f %5.2f  %7.1f %5.2f %5.2f  %7.1f  %7.1f\n",
             label, e / s, e / b, e / t, f / s, f / b, f / t, b / s, t / s }'
}
header() {
  echo "$1, $runs runs each, medians"
  echo "                          kvx, empty store       kvx, full request      bare     text"
  echo "                           value  ×bare ×text     value  ×bare ×text     dialog   dialog"
}
echo "Every program ran with $bus."
header "Offscreen platform"
row "to window shown (ms)" 1 offscreen 1
row "process wall time (ms)" 2 offscreen 1
row "process CPU time (ms)" 3 offscreen 1
row "peak memory (MiB)" 1 rss 1024
echo
header "X server (Xvfb)"
row "to window shown (ms)" 1 x 1
row "process wall time (ms)" 2 x 1
row "process CPU time (ms)" 3 x 1
