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

kvx_private_folders
trap kvx_cleanup EXIT
kvx_start_host "$KVX_TMP/host-log.jsonl"

kvx_starts_come_up "$starts" "" || exit 1
echo "PASS: $starts starts"
