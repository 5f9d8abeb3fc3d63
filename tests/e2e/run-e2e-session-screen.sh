#!/usr/bin/env bash
# The session window as a terminal user meets it, typed with real keystrokes under a
# private Xvfb and read back as the user copies it: a look-up answer in aligned columns,
# a format character spelled out, a pasted line break refused where it stands, Ctrl+L
# clearing the screen, and keys typed while the screen has the focus reaching the command
# line.
# Usage: run-e2e-session-screen.sh BIN_FOLDER (holding kvx-host)
set -euo pipefail
export LC_ALL=C.UTF-8   # lengths in characters
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e-session-screen.sh BIN_FOLDER}" && pwd)
kvx_in_xvfb "$0" "$bin"
export KVX_BIN="$bin"

fail() {
    echo "FAIL: $*" >&2
    echo "--- screen" >&2; kvx_screen_text >&2 || true
    exit 1
}

kvx_private_folders
trap kvx_cleanup EXIT
kvx_start_host "$KVX_TMP/host-log.jsonl" --window
kvx_session_window || fail "the session window"

# Each entry of a look-up answer has its city and its country in one column each.
kvx_session_type DACZUR
kvx_wait 20 kvx_screen_has "> DACZUR" || fail "the look-up was not answered"
entries=$(kvx_screen_text | sed -n '/^> DACZUR$/,/^$/p' | grep -E '^[A-Z]{3}  ') || fail "no entries"
[ "$(wc -l <<<"$entries")" -ge 3 ] || fail "too few entries to compare: $entries"
# Every entry ends in its two-letter country, so aligned entries are as long as each other.
lengths=$(while IFS= read -r line; do echo "${#line}"; done <<<"$entries" | sort -u)
[ "$(wc -l <<<"$lengths")" -eq 1 ] || fail "the countries stand in different columns: $lengths"
! grep -qE '^ *[A-Z]{2}$' <<<"$(kvx_screen_text)" || fail "a country stands alone on a line"

# A right-to-left override pasted into a command is spelled out, not obeyed. (Pasted:
# xdotool types a character missing from the keymap by remapping a key, which a busy
# machine can overtake.)
printf 'DAC\u202eLSO' | xclip -selection clipboard
xdotool windowfocus --sync "$KVX_SESSION_WINDOW"
kvx_keys ctrl+v Return
kvx_wait 20 kvx_screen_has "> DAC<U+202E>LSO" || fail "the format character was not spelled out"

# Two lines pasted: nothing is run, and the refusal shows where the break was.
printf 'DACOSL\nDACLON' | xclip -selection clipboard
xdotool windowfocus --sync "$KVX_SESSION_WINDOW"
kvx_keys ctrl+v Return
kvx_wait 20 kvx_screen_has "kvx-host: The line: DACOSL<U+000A>DACLON" || fail "the pasted line break was not shown"
! kvx_screen_has "> DACOSL" || fail "a pasted line was run"
kvx_keys ctrl+a BackSpace

# Ctrl+L clears the screen. (Copying an empty screen leaves the clipboard as it was, so
# it is emptied first.)
screen_empty() {
    printf '' | xclip -selection clipboard
    [ -z "$(kvx_screen_text | tr -d '[:space:]')" ]
}
! screen_empty || fail "the screen read empty before Ctrl+L"
kvx_keys ctrl+l
kvx_wait 20 screen_empty || fail "Ctrl+L left the screen full"

# Keys typed while the screen has the focus go to the command line.
kvx_keys Tab
kvx_type DACOSL
kvx_keys Return
kvx_wait 20 kvx_screen_has "> DACOSL" || fail "keys typed in the screen did not reach the command line"
echo "PASS: columns aligned, a format character spelled out, a pasted break refused and shown, Ctrl+L cleared, keys typed in the screen run"
