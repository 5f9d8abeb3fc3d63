#!/usr/bin/env bash
# The session's verdict in the status bar, read as a screen reader reads it, under a
# private Xvfb: with Keep Image a refused request leaves the refusal and a priced one the
# fare's total in the bar until the next key brings back the hint; without Keep Image
# the window closes after the send.
# Usage: run-e2e-verdict.sh BIN_FOLDER (holding kvx and kvx-host)
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e-verdict.sh BIN_FOLDER}" && pwd)
kvx_in_xvfb_with_screen_reader "$0" "$bin"
export KVX_BIN="$bin"

fail() {
    echo "FAIL: $*" >&2
    echo "--- status bar: $(kvx_status_text || echo '(not readable)')" >&2
    echo "--- session log" >&2; cat "$log" >&2 2>/dev/null || true
    exit 1
}
status_is() { [ "$(kvx_status_text)" = "$1" ]; }
status_starts() { case "$(kvx_status_text)" in "$1"*) return 0 ;; *) return 1 ;; esac; }

kvx_private_folders
trap kvx_cleanup EXIT
log="$KVX_TMP/host-log.jsonl"
kvx_screen_reader_on
kvx_start_host "$log"

"$KVX_BIN/kvx" &
kvx_pid=$!
kvx_window >/dev/null || fail "start"
kvx_wait 20 status_starts "Enter a three letter destination code" || fail "the origin's hint is not in the status bar"
kvx_type OSLQQQ                 # a city the session does not know
kvx_keys Tab Tab
kvx_type 01SEP
kvx_keys alt+k Return           # Keep Image (which takes the focus), then OK
kvx_wait 20 status_is "NO FARE: UNKNOWN CITY QQQ" || fail "the refusal is not in the status bar"
[ "$(kvx_sent "$log")" = "FQIOSL-QQQ01SEP/SOSL" ] || fail "the session got '$(kvx_sent "$log")'"
kvx_keys End
kvx_wait 20 status_starts "This choice keeps the Dialogue on your screen" ||
    fail "the next key did not bring back Keep Image's hint"

# Cleared and typed again, OK: the fare's total.
kvx_keys alt+c
kvx_type OSLLON
kvx_keys Tab Tab
kvx_type 01SEP
kvx_keys Return
kvx_wait 20 status_starts "TOTAL " || fail "the fare's total is not in the status bar"

# Without Keep Image the window closes after the send, as ever.
kvx_keys alt+k Return
kvx_wait 20 kvx_gone "$kvx_pid" || fail "without Keep Image the window stayed"
wait "$kvx_pid" || fail "kvx ended with status $?"
kvx_pid=
[ "$(kvx_sent "$log" | wc -l)" -eq 3 ] || fail "expected three requests, the session got '$(kvx_sent "$log")'"
echo "PASS: refusal and total read from the status bar, the hint back after a key, the window closed without Keep Image"
