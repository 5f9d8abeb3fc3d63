#!/usr/bin/env bash
# The real kvx and kvx-host, as an agent uses them: under a private Xvfb, a start without a
# session says why and fails; a request typed with xdotool is sent to the session, whose
# window shows the fare; a look-up typed by hand in the session window is answered there;
# the next start of kvx brings the request back, and a third start only hands over to the
# running window.
# Usage: run-e2e.sh BIN_FOLDER (holding kvx and kvx-host, installed or built)
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e.sh BIN_FOLDER}" && pwd)
kvx_in_xvfb "$0" "$bin"
export KVX_BIN="$bin"

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    kvx_stop_host
    rm -rf "$KVX_TMP"
}
fail() {
    echo "FAIL: $*" >&2
    echo "--- session log" >&2; cat "$log" >&2 2>/dev/null || true
    echo "--- session output" >&2; cat "$KVX_TMP/host.out" >&2 || true
    exit 1
}
# Waits for a kvx process to end by itself and checks it ended well.
ends_well() {
    kvx_wait 30 kvx_gone "$1" || fail "$2: kvx is still running"
    wait "$1" || fail "$2: kvx exited with status $?"
}

kvx_private_folders
trap cleanup EXIT
log="$KVX_TMP/host-log.jsonl"

# --- No session yet: kvx says why and, the message closed, ends with status 1.
"$KVX_BIN/kvx" 2>/dev/null &
pids+=($!)
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^KVX$' | head -n 1) || true
[ -n "$box" ] || fail "no message without a session"
xdotool windowfocus --sync "$box"
kvx_keys Return
kvx_wait 30 kvx_gone "${pids[-1]}" || fail "kvx without a session is still running"
status=0
wait "${pids[-1]}" || status=$?
[ "$status" -eq 1 ] || fail "kvx without a session ended with status $status, not 1"

kvx_start_host "$log" --window
kvx_session_window || fail "the session window"
expected='FQIOSL-LON01SEP+LHC/SOSL'

# --- First start: empty settings, so the point of sale comes from the office profile.
"$KVX_BIN/kvx" &
first=$!
pids+=("$first")
kvx_window >/dev/null || fail "first start"
kvx_type OSLLON                 # origin, then destination 1; the focus moves on by itself
kvx_keys Tab Tab                # past indicator 1 to the date of segment 1
kvx_type 01SEP
kvx_keys Tab; kvx_type LH
kvx_keys Tab; kvx_type C
# OK became the default when a destination was typed; the missing date only disabled it,
# so Enter in the last box sends the request.
kvx_keys Return
ends_well "$first" "after OK"
[ "$(kvx_sent "$log")" = "$expected" ] || fail "the session received '$(kvx_sent "$log")' instead of $expected"
! grep -qF '"error"' "$log" || fail "the session could not read the command"

# --- The session window shows the command and, below it, the fare total the log holds.
total=$(grep -F '"kind":"pricing"' "$log" | grep -oE 'TOTAL +NUC +[0-9.]+' | head -n 1)
[ -n "$total" ] || fail "the session's answer has no total"
kvx_wait 20 kvx_screen_has "> $expected" "$total" || fail "the session window does not show '$total' below the command"

# --- A look-up typed by hand in the session window is answered and logged there.
kvx_session_type dacbergen
# The answer's fields stand in columns, blanks between them.
lookup_shown() { kvx_screen_text | grep -A20 -xF '> DACBERGEN' | grep -qE '^BGO +Bergen Airport, Flesland +Bergen +NO$'; }
kvx_wait 20 lookup_shown || fail "the session window does not show the look-up typed by hand"
grep -qF '"command":"DACBERGEN"' "$log" || fail "the look-up typed by hand was not logged"

# --- The request is in the settings file.
settings=$(grep -rlF 'Origin=OSL' "$XDG_CONFIG_HOME" || true)
[ -n "$settings" ] || fail "no settings file under $XDG_CONFIG_HOME holds the origin"
for value in Dest0=LON Date0=01SEP Air0=LH Class0=C Sales=OSL; do
    grep -qxF "$value" "$settings" || fail "the settings file $settings lacks $value"
done

# --- Second start brings the request back; a third start hands over and leaves.
"$KVX_BIN/kvx" &
second=$!
pids+=("$second")
kvx_window >/dev/null || fail "second start"
timeout 30 "$KVX_BIN/kvx" || fail "a start beside a running window exited with status $?"
[ "$(kvx_window_count)" -eq 1 ] || fail "a second kvx window was opened"
kill -0 "$second" 2>/dev/null || fail "the running window ended when another start handed over"

# Enter on a focused Cancel presses Cancel, not the default OK: nothing is sent.
kvx_window >/dev/null
kvx_keys Home shift+Tab shift+Tab Return
ends_well "$second" "after Enter on Cancel"
[ "$(kvx_sent "$log")" = "$expected" ] || fail "Enter on a focused Cancel sent '$(kvx_sent "$log")'"

# The restored request is complete, so OK is the default: Enter sends it again unchanged.
"$KVX_BIN/kvx" &
third=$!
pids+=("$third")
kvx_window >/dev/null || fail "start after Cancel"
kvx_keys Return
ends_well "$third" "after OK on the restored request"
[ "$(kvx_sent "$log")" = "$(printf '%s\n%s' "$expected" "$expected")" ] || fail "the restored request was sent as '$(kvx_sent "$log")'"
[ "$(grep -cF '"kind":"profile"' "$log")" -eq 1 ] || fail "the office profile was asked again though the point of sale came back"

# --- A signal ends the session with its window; the socket goes with it.
kvx_stop_host
[ ! -e "$XDG_RUNTIME_DIR/kvx/pellam.sock" ] || fail "the session left its socket behind"
echo "PASS: $expected sent from keystrokes, Enter after the last box, its fare on the session's screen, Enter on Cancel sends nothing, restored and sent again; one window only"
