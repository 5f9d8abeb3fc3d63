#!/usr/bin/env bash
# Starts under a headless Wayland compositor that has no input seat, as on a server or in a
# container: every start puts its window up ready for typing, with an empty store and with
# a restored request, as a plain Qt dialog comes up there.
# Usage: run-e2e-wayland.sh BIN_FOLDER (holding kvx and kvx-host) [STARTS, default 4]
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e-wayland.sh BIN_FOLDER [STARTS]}" && pwd)
starts=${2:-4}
export KVX_BIN="$bin"

cleanup() {
    kvx_stop_host
    [ -n "${WESTON_PID:-}" ] && { kill "$WESTON_PID" 2>/dev/null || true; wait "$WESTON_PID" 2>/dev/null || true; }
    rm -rf "$KVX_TMP"
}
kvx_private_folders
trap cleanup EXIT
unset DISPLAY
weston --backend=headless-backend.so --socket=kvx-wayland --idle-time=0 >"$KVX_TMP/weston.out" 2>&1 &
WESTON_PID=$!
kvx_wait 20 test -S "$XDG_RUNTIME_DIR/kvx-wayland" || {
    echo "weston did not start:" >&2
    cat "$KVX_TMP/weston.out" >&2
    exit 1
}
export WAYLAND_DISPLAY=kvx-wayland QT_QPA_PLATFORM=wayland
kvx_start_host "$KVX_TMP/host-log.jsonl"

kvx_starts_come_up "$starts" " under a Wayland compositor without a seat" || exit 1
echo "PASS: $starts starts under a Wayland compositor without a seat"
