#!/usr/bin/env bash
# Starts in a row under a private Xvfb with no session bus, where Qt's session-bus thread
# forks to try to start one as the first label gets its text: every start puts its window
# on the screen, with an empty store and with a restored request. A thread of the program
# still running at that fork could leave the child waiting on a lock, and the start with it.
# Usage: run-e2e-starts.sh BIN_FOLDER (holding kvx and kvx-host) [STARTS, default 20]
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e-starts.sh BIN_FOLDER [STARTS]}" && pwd)
starts=${2:-20}
kvx_in_xvfb "$0" "$bin" "$starts"
export KVX_BIN="$bin"
unset DBUS_SESSION_BUS_ADDRESS

cleanup() {
    kvx_stop_host
    rm -rf "$KVX_TMP"
}
kvx_private_folders
trap cleanup EXIT
kvx_start_host "$KVX_TMP/host-log.jsonl"

restored="$KVX_TMP/config-restored"
mkdir -p "$restored/kvx"
printf '[Settings]\nOrigin=OSL\nDest0=LON\nDate0=01SEP\nSales=CPH\n' >"$restored/kvx/kvx.conf"

for i in $(seq "$starts"); do
    config=$XDG_CONFIG_HOME
    [ $((i % 2)) -eq 0 ] && config=$restored
    if ! XDG_CONFIG_HOME="$config" timeout 60 "$KVX_BIN/kvx" --quit-when-ready >"$KVX_TMP/out" 2>"$KVX_TMP/err"; then
        echo "FAIL: start $i of $starts did not put its window on the screen" >&2
        cat "$KVX_TMP/err" >&2
        exit 1
    fi
done
echo "PASS: $starts starts"
