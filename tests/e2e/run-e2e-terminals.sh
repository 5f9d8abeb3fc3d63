#!/usr/bin/env bash
# KVX typing into the agent's own terminal, under a private Xvfb with real keystrokes:
# kvx-host --console in a tmux pane (kvx --session tmux:desk) and under s3270 with its
# script port (kvx --session x3270:127.0.0.1:PORT). Through each, the office presets the
# point of sale, a typed request is priced and its fare stands on the terminal's screen,
# and a city looked up in the encode dialog lands in the origin and is sent.
# Usage: run-e2e-terminals.sh BIN_FOLDER (holding kvx and kvx-host)
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
bin=$(cd "${1:?usage: run-e2e-terminals.sh BIN_FOLDER}" && pwd)
kvx_in_xvfb "$0" "$bin"
export KVX_BIN="$bin"

kvx_pid= emulator_pid=
cleanup() {
    [ -n "$kvx_pid" ] && kill "$kvx_pid" 2>/dev/null || true
    [ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null || true
    tmux kill-server 2>/dev/null || true
    rm -rf "$KVX_TMP"
}
fail() {
    echo "FAIL ($terminal): $*" >&2
    echo "--- the terminal's screen" >&2; screen >&2 || true
    echo "--- session log" >&2; cat "$log" >&2 2>/dev/null || true
    exit 1
}

kvx_private_folders
trap cleanup EXIT
export TMUX_TMPDIR="$KVX_TMP/tmux"
mkdir -m 700 "$TMUX_TMPDIR"
unset TMUX

# The emulator's screen through its script port, as bash's /dev/tcp reaches it.
emulator_screen() {
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'Ascii()\n' >&3
    local line
    while IFS= read -r -t 10 line <&3; do
        case "$line" in ok | error) break ;; data:*) printf '%s\n' "${line#data: }" ;; esac
    done
    exec 3<&-
}
screen() { if [ "$terminal" = tmux ]; then tmux capture-pane -p -J -t desk -S -200; else emulator_screen; fi; }

start_terminal() {
    log="$KVX_TMP/$terminal.jsonl"
    local host=("$KVX_BIN/kvx-host" --console --office BGOKV0200 --log "$log")
    if [ "$terminal" = tmux ]; then
        tmux -f /dev/null new-session -d -s desk -x 100 -y 30 "${host[*]}"
        session=tmux:desk
        kvx_wait 20 bash -c 'tmux capture-pane -p -t desk | grep -q "^>"' || fail "the console did not start in the pane"
    else
        port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
        # s3270 reads script commands on its standard input too, and ends at its end: a
        # pipe held open by this script, and closed with it.
        [ -p "$KVX_TMP/emulator.in" ] || mkfifo "$KVX_TMP/emulator.in"
        exec 4<>"$KVX_TMP/emulator.in"
        s3270 -utf8 -scriptport "127.0.0.1:$port" -e "${host[@]}" <&4 >"$KVX_TMP/emulator.out" 2>&1 &
        emulator_pid=$!
        session="x3270:127.0.0.1:$port"
        kvx_wait 20 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port" 2>/dev/null || fail "the emulator's script port did not open"
    fi
}

for terminal in tmux x3270; do
    start_terminal
    rm -f "$XDG_CONFIG_HOME/kvx/kvx.conf"

    # The office's first three letters become the point of sale (/SBGO); a request typed and sent
    # with Enter is priced by the host in the terminal, where its fare stands.
    "$KVX_BIN/kvx" --session "$session" &
    kvx_pid=$!
    kvx_window >/dev/null || fail "no window"
    kvx_type OSLLON
    kvx_keys Tab Tab
    kvx_type 01SEP
    kvx_keys Return
    kvx_wait 20 kvx_gone "$kvx_pid" || fail "Enter did not send the request"
    wait "$kvx_pid" || fail "kvx ended with status $?"
    kvx_pid=
    sent=$(kvx_sent "$log")
    [ "$sent" = "FQIOSL-LON01SEP/SBGO" ] || fail "the host got '$sent'"
    grep -qF '"command":"JD*OFFICE"' "$log" || fail "the office was not asked"
    kvx_wait 10 bash -c "$(declare -f screen emulator_screen); terminal=$terminal port=${port:-}; screen | grep -qF 'TOTAL'" \
        || fail "no fare on the terminal's screen"

    # Encode from the origin: BERGEN is looked up through the terminal and BGO lands in
    # the origin; Enter sends the request with it. This start finds the terminal in the
    # store, as the desktop launcher does.
    sed -i "/^\[Settings\]/a Session=$session" "$XDG_CONFIG_HOME/kvx/kvx.conf"
    "$KVX_BIN/kvx" &
    kvx_pid=$!
    kvx_window >/dev/null || fail "second start"
    kvx_keys Home
    kvx_open_lookup || fail "Alt+E opened no look-up"
    kvx_type bergen
    kvx_keys Down
    sleep 1
    kvx_keys Return Return
    kvx_wait 20 bash -c "! xdotool search --onlyvisible --name '^Encode City or Airport\$' >/dev/null" || fail "the look-up stayed open"
    kvx_window >/dev/null || fail "the window after the look-up"
    kvx_keys Return
    kvx_wait 20 kvx_gone "$kvx_pid" || fail "Enter after the look-up did not send"
    kvx_pid=
    grep -qF '"command":"DACBERGEN"' "$log" || fail "the look-up did not reach the host"
    last=$(kvx_sent "$log" | tail -n 1)
    [ "$last" = "FQIBGO-LON01SEP/SBGO" ] || fail "after the look-up the host got '$last'"
    grep -qxF "Session=$session" "$XDG_CONFIG_HOME/kvx/kvx.conf" || fail "saving the request lost the Session setting"
    echo "ok: $terminal"

    if [ "$terminal" = x3270 ]; then kill "$emulator_pid"; emulator_pid=; else tmux kill-server; fi
done
echo "PASS: a request priced and a city looked up through a tmux pane and a 3270 emulator"
