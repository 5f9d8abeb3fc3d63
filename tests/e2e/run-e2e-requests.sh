#!/usr/bin/env bash
# Ordinary requests typed with real keystrokes under a private Xvfb: a surface leg typed
# before its date goes out without a date of its own, a look-up left with Esc changes
# nothing, so Enter sends the same request again, and the access keys of OK and Mirror
# Return send what they should.
# Usage: run-e2e-requests.sh BIN_FOLDER (holding kvx and kvx-host)
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e-requests.sh BIN_FOLDER}" && pwd)
kvx_in_xvfb "$0" "$bin"
export KVX_BIN="$bin"

fail() {
    echo "FAIL: $*" >&2
    echo "--- session log" >&2; cat "$log" >&2 2>/dev/null || true
    exit 1
}

kvx_private_folders
trap kvx_cleanup EXIT
log="$KVX_TMP/host-log.jsonl"
kvx_start_host "$log"

"$KVX_BIN/kvx" &
kvx_pid=$!
kvx_window >/dev/null || fail "start"
kvx_type OSLLONPAR              # origin and two destinations; the cursor waits in destination 3
kvx_keys Tab; kvx_type 2        # indicator of LON: the leg to PAR is a surface leg
kvx_keys Tab Tab; kvx_type 01SEP   # the date of the first leg; the surface leg has none
kvx_keys Return
kvx_wait 20 kvx_gone "$kvx_pid" || fail "the request with a surface leg was not sent"
first=$(kvx_sent "$log")
[ "$(printf '%s\n' "$first" | wc -l)" -eq 1 ] || fail "expected one request, the session got '$first'"
case "$first" in FQIOSL-LON01SEP*PAR*) ;; *) fail "the surface request was sent as '$first'" ;; esac
! grep -qF '"error"' "$log" || fail "the session could not read the surface request"

# The request comes back; Encode from the origin, then Esc: nothing is written over the
# origin, so Enter sends the very same request.
"$KVX_BIN/kvx" &
kvx_pid=$!
kvx_window >/dev/null || fail "second start"
kvx_keys Home
kvx_open_lookup || fail "Alt+E opened no look-up"
kvx_type osl
kvx_keys Escape
sleep 0.5
kvx_window >/dev/null || fail "the window after Esc in the look-up"
kvx_keys Return
kvx_wait 20 kvx_gone "$kvx_pid" || fail "Enter after the look-up did not send"
[ "$(kvx_sent "$log")" = "$(printf '%s\n%s' "$first" "$first")" ] || fail "after Esc in the look-up the session got '$(kvx_sent "$log")'"
sent_before=$(kvx_sent "$log")

# Access keys. Clear (Alt+C) empties the request, point of sale included, so OK is
# disabled: Alt+O sends nothing. Then a one-leg request, Alt+M and at once Enter: the
# mirror goes out.
"$KVX_BIN/kvx" &
kvx_pid=$!
kvx_window >/dev/null || fail "third start"
kvx_keys alt+c alt+o
sleep 0.5
kill -0 "$kvx_pid" 2>/dev/null || fail "Alt+O on a disabled OK closed the window"
[ "$(kvx_sent "$log")" = "$sent_before" ] || fail "Alt+O on a disabled OK sent '$(kvx_sent "$log" | tail -n 1)'"
kvx_type OSLLON
kvx_keys Tab Tab
kvx_type 01SEP
xdotool key alt+m Return        # no pause between the two
kvx_wait 20 kvx_gone "$kvx_pid" || fail "Alt+M, Enter did not send"
mirror=$(kvx_sent "$log" | tail -n 1)
[ "$mirror" = "FQIOSL-LON01SEP/R" ] || fail "Alt+M, Enter sent '$mirror' instead of FQIOSL-LON01SEP/R"

# The request comes back without the tick, its point of sale again from the office; Alt+O
# sends it.
"$KVX_BIN/kvx" &
kvx_pid=$!
kvx_window >/dev/null || fail "fourth start"
kvx_keys alt+o
kvx_wait 20 kvx_gone "$kvx_pid" || fail "Alt+O did not send"
[ "$(kvx_sent "$log" | tail -n 1)" = "FQIOSL-LON01SEP/SOSL" ] || fail "Alt+O sent '$(kvx_sent "$log" | tail -n 1)'"
echo "PASS: a surface leg typed before its date sent as '$first'; Esc in the look-up changed nothing; Alt+O on a disabled OK sent nothing, Alt+M with Enter at once sent the mirror, Alt+O sent"
