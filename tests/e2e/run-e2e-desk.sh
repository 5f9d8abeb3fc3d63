#!/usr/bin/env bash
# A day at the desk under a private Xvfb, typed with real keystrokes: Page Up and Page Down
# bring back earlier requests from a text box, a check box, a button and the discount box,
# the keypad's keys too; Esc, Cancel and the window's frame close the window but keep what
# was typed for Page Up at the next start; the help stays beside the window as it widens
# and moves; Alt with F1, Home or an arrow acts as the bare key, and Alt+Down opens the
# look-up's list (whether a chord beeps cannot be heard here: the offscreen tests count); and
# the global-routing row stays shown when a look-up could not start for want of a session.
# Usage: run-e2e-desk.sh BIN_FOLDER (holding kvx and kvx-host)
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e-desk.sh BIN_FOLDER}" && pwd)
kvx_in_xvfb "$0" "$bin"
export KVX_BIN="$bin"

fail() {
    echo "FAIL: $*" >&2
    echo "--- sent" >&2; kvx_sent "$log" >&2 || true
    echo "--- store" >&2; cat "$XDG_CONFIG_HOME/kvx/kvx.conf" >&2 2>/dev/null || true
    exit 1
}
start() {
    "$KVX_BIN/kvx" &
    kvx_pid=$!
    window=$(kvx_window) || fail "$1: no window"
}
# The last command the session received is $1 (after the key that sent it).
last_sent() {
    local expected=$1 what=$2
    sent_is() { [ "$(kvx_sent "$log" | tail -n 1)" = "$expected" ]; }
    kvx_wait 10 sent_is || fail "$what: the session last got '$(kvx_sent "$log" | tail -n 1)', not $expected"
}
closed() { kvx_wait 20 kvx_gone "$kvx_pid" || fail "$1: the window did not close"; }

kvx_private_folders
trap kvx_cleanup EXIT
log="$KVX_TMP/host-log.jsonl"
kvx_start_host "$log"
a=FQIOSL-LON01SEP/SOSL b=FQIOSL-LON02SEP/SOSL c=FQIOSL-LON03SEP/SOSL

# --- Two requests sent, each in a window of its own: A typed, then B with A's date changed.
start "first start"
kvx_type OSLLON; kvx_keys Tab Tab; kvx_type 01SEP; kvx_keys Return
closed "A"; last_sent "$a" "A"
start "second start"
kvx_keys Tab Tab ctrl+a; kvx_type 02SEP; kvx_keys Return   # from destination 2 to the date, selected
closed "B"; last_sent "$b" "B"

# --- With Keep Image: Page Up from the check box (keypad Page Up) brings back A; Enter sends it.
start "third start"
kvx_keys alt+k KP_Prior Return
last_sent "$a" "keypad Page Up from Keep Image"
# C typed over A's date, then Page Up from the Cancel button: C is kept, A comes back.
kvx_keys Tab Tab ctrl+a; kvx_type 03SEP
kvx_keys Home shift+Tab shift+Tab Prior Return
last_sent "$a" "Page Up from Cancel"
# From the discount box Page Up brings back C (the newest that differs), leaving the
# discount alone; from the text box Page Up, Page Up, Page Down walks back to it.
kvx_keys alt+m alt+m shift+Tab shift+Tab Prior Return
last_sent "$c" "Page Up from the discount box"
kvx_keys Prior Prior Next Return
last_sent "$a" "Page Up, Page Up, Page Down from a destination"
kvx_keys Prior Prior KP_Next Return
last_sent "$c" "keypad Page Down"

# --- Esc, Cancel and the frame close the window and keep what was typed.
day=3
for how in Escape Cancel frame; do
    day=$((day + 1))
    kvx_keys Tab Tab ctrl+a; kvx_type 0${day}SEP       # a date of its own for each
    case $how in
        Escape) kvx_keys Escape ;;
        Cancel) kvx_keys Home shift+Tab shift+Tab Return ;;
        frame) kvx_close_frame "$window" ;;
    esac
    closed "$how"
    grep -qF "Date0=0${day}SEP" "$XDG_CONFIG_HOME/kvx/kvx.conf" || fail "$how did not keep what was typed"
    start "start after $how"
    kvx_keys alt+k Prior Return
    last_sent "FQIOSL-LON0${day}SEP/SOSL" "Page Up after $how"
done

# --- The help stays beside the window (right, or left where the screen has more room) as
# the window widens and moves.
help_beside() {
    local main help
    main=$(xdotool getwindowgeometry --shell "$window" | tr '\n' ' ')
    help=$(xdotool search --onlyvisible --name '^KVX Help$' | head -n 1) || return 1
    [ -n "$help" ] || return 1
    help=$(xdotool getwindowgeometry --shell "$help" | tr '\n' ' ')
    eval "$main"; local mx=$X my=$Y mw=$WIDTH
    eval "$help"
    { [ "$X" -ge $((mx + mw)) ] || [ $((X + WIDTH)) -le "$mx" ]; } && [ "$Y" -eq "$my" ]
}
kvx_keys alt+F1                 # acts as F1
kvx_wait 10 help_beside || fail "Alt+F1 did not open the help beside the window"
xdotool windowfocus --sync "$window"
kvx_keys Home Right; kvx_type FRAPARMADROMATHIST   # destinations 1 to 7: the window widens
kvx_wait 10 help_beside || fail "the help did not follow the widened window"
xdotool windowmove --sync "$window" 30 60
kvx_wait 10 help_beside || fail "the help did not follow the moved window"

# --- Alt+Home goes to the origin as Home does, and Alt+Right from there to destination 1,
# selected, as Right does: PAR is typed over LON.
kvx_keys alt+c; kvx_type OSLLON; kvx_keys alt+Home alt+Right; kvx_type PAR
kvx_keys Tab Tab; kvx_type 01SEP; kvx_keys Return
last_sent "FQIOSL-PAR01SEP" "Alt+Home, Alt+Right"

# --- Alt+Down in the look-up opens its list.
kvx_open_lookup || fail "Alt+E opened no look-up"
kvx_type lon
popups() { xdotool search --onlyvisible --pid "$kvx_pid" 2>/dev/null | wc -l; }
before=$(popups)
kvx_keys alt+Down
opened() { [ "$(popups)" -gt "$before" ]; }
kvx_wait 10 opened || fail "Alt+Down in the look-up opened no list"
kvx_keys Escape Escape
xdotool windowfocus --sync "$window"

# --- The restored request, Alt+G shows the empty routing row, the session stops, Alt+E: its
# message closed, the row is still shown, so the seventh Tab from the origin reaches it.
kvx_keys Escape; closed "before the routing row"
start "routing start"
kvx_keys alt+g
kvx_stop_host
kvx_keys alt+e
message=$(timeout 20 xdotool search --sync --onlyvisible --name '^KVX$' | head -n 1) || true
[ -n "$message" ] || fail "Alt+E without a session showed no message"
xdotool windowfocus --sync "$message"; kvx_keys Return
kvx_start_host "$log"
xdotool windowfocus --sync "$window"
kvx_keys Home Tab Tab Tab Tab Tab Tab Tab; kvx_type EH; kvx_keys Return
sent_with_routing() { kvx_sent "$log" | tail -n 1 | grep -qF GEH; }
kvx_wait 10 sent_with_routing || fail "the routing row was gone after the look-up that could not start"
echo "PASS: Page Up and Page Down from a text box, a check box, a button and the discount box, keypad too; Esc, Cancel and the frame kept what was typed; the help followed; Alt+F1, Alt+Home, Alt+Right, Alt+Down in the look-up; the routing row stayed"
