#!/usr/bin/env bash
# Runs the README's command blocks marked "<!-- runs headless -->" as written, each in a
# folder of its own where build/ is this build, with a home and runtime folder of their
# own and no display: each must end with status 0. A line "# ... use KVX ..." stands for
# the time a person uses KVX: here it waits until the session started last answers.
# Usage: check-readme.sh SOURCE_FOLDER BUILD_FOLDER
set -euo pipefail
readme="${1:?usage: check-readme.sh SOURCE BUILD}/README.md"
build=$(cd "${2:?usage: check-readme.sh SOURCE BUILD}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=""

# Until a session answers on the socket; fails when the process started last has ended.
session_up='until build/bin/kvx-host --ping >/dev/null 2>&1; do kill -0 "$!"; sleep 0.1; done'

# The blocks, each ended by a NUL: the lines of a fenced block that follows the mark.
blocks() {
  awk -v session_up="$session_up" '
       /^<!-- runs headless -->$/ { marked = 1; next }
       marked && /^```/ { if (inside) { printf "%c", 0; marked = 0; inside = 0 } else inside = 1; next }
       inside && /^# \.\.\. use KVX \.\.\.$/ { print session_up; next }
       inside { print }' "$readme"
}

count=0
while IFS= read -r -d '' block; do
  count=$((count + 1))
  sandbox="$work/$count"
  mkdir -p "$sandbox/home" && mkdir -m 700 "$sandbox/runtime" && ln -s "$build" "$sandbox/build"
  if ! (cd "$sandbox" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$sandbox/home" \
          XDG_RUNTIME_DIR="$sandbox/runtime" timeout 60 bash -euo pipefail -c "$block") >"$sandbox.log" 2>&1; then
    echo "FAIL: this block of the README ends with an error:" >&2
    sed 's/^/    /' <<<"$block" >&2
    sed 's/^/  | /' "$sandbox.log" >&2
    failed=1
  fi
done < <(blocks)
[ "$count" -gt 0 ] || { echo "FAIL: the README marks no block to run" >&2; exit 1; }
[ -z "$failed" ] || exit 1
echo "PASS: $count blocks of the README ran as written"
