# Shared by the end-to-end test and scripts/screenshots: a private session and settings
# folder, kvx-host on its socket, and helpers to find and type into the kvx window and to
# read the session window's screen under X. Source it with KVX_BIN set to the folder
# holding kvx and kvx-host.

readonly KVX_TITLE=" KVX - Informative Pricing"

# Runs the calling script again under a private Xvfb, unless it already runs in one:
# kvx_in_xvfb "$0" ARGS...
kvx_in_xvfb() {
    [ -n "${KVX_IN_XVFB:-}" ] && return 0
    KVX_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
}

# As kvx_in_xvfb, with a session message bus and the accessibility bus on it, so that
# kvx_status_text can read the window as a screen reader does.
kvx_in_xvfb_with_screen_reader() {
    [ -n "${KVX_IN_XVFB:-}" ] && return 0
    KVX_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$@"
}

# Starts the accessibility registry and has Qt programs started afterwards join it.
kvx_screen_reader_on() {
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    /usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)' 2>/dev/null
}

# What a screen reader reads from the kvx window's status bar.
kvx_status_text() { timeout 20 /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/status-text.py" "$KVX_TITLE" 2>/dev/null; }

# The process has ended.
kvx_gone() { ! kill -0 "$1" 2>/dev/null; }

# The pricing commands the session logged in $1, one per line.
kvx_sent() { grep -F '"kind":"pricing"' "$1" | grep -oE '"command":"[^"]*"' | sed 's/^"command":"//; s/"$//' || true; }
readonly KVX_SESSION_TITLE="KVX Session - "   # followed by the office id

# A private runtime and settings folder, so nothing of the user's is read or touched.
kvx_private_folders() {
    KVX_TMP=$(mktemp -d)
    export XDG_RUNTIME_DIR="$KVX_TMP/run" XDG_CONFIG_HOME="$KVX_TMP/config"
    mkdir -m 700 "$XDG_RUNTIME_DIR" && mkdir "$XDG_CONFIG_HOME"
    unset QT_QPA_PLATFORM   # the real X server, not offscreen
}

# Polls until the command succeeds; fails after about $1 seconds.
kvx_wait() {
    local seconds=$1; shift
    local i
    for ((i = 0; i < seconds * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The session listens, or has given up.
kvx_host_settled() { [ -S "$XDG_RUNTIME_DIR/kvx/pellam.sock" ] || ! kill -0 "$KVX_HOST_PID" 2>/dev/null; }

# Starts kvx-host with its log at $1 (further arguments go to it) and waits until it listens.
kvx_start_host() {
    local log=$1; shift
    "$KVX_BIN/kvx-host" --log "$log" "$@" >"$KVX_TMP/host.out" 2>&1 &
    KVX_HOST_PID=$!
    kvx_wait 20 kvx_host_settled
    [ -S "$XDG_RUNTIME_DIR/kvx/pellam.sock" ] || {
        echo "kvx-host did not start:" >&2
        cat "$KVX_TMP/host.out" >&2
        return 1
    }
}

# Waits for the kvx window and gives it the keyboard; prints its X window id.
kvx_window() {
    local id
    id=$(timeout 30 xdotool search --sync --onlyvisible --name "^${KVX_TITLE}\$" | head -n 1) || true
    [ -n "$id" ] || { echo "no kvx window appeared" >&2; return 1; }
    xdotool windowfocus --sync "$id"
    echo "$id"
}

# Number of visible kvx windows.
kvx_window_count() {
    xdotool search --onlyvisible --name "^${KVX_TITLE}\$" 2>/dev/null | wc -l
}

# Waits for the window of a session started with --window; sets KVX_SESSION_WINDOW.
kvx_session_window() {
    KVX_SESSION_WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name "^${KVX_SESSION_TITLE}" | head -n 1) || true
    [ -n "$KVX_SESSION_WINDOW" ] || { echo "no session window appeared" >&2; return 1; }
}

# Prints the session window's screen as an agent copies it: Tab from the command line into
# the screen, select all, copy, and Shift+Tab back.
kvx_screen_text() {
    xdotool windowfocus --sync "$KVX_SESSION_WINDOW"
    kvx_keys Tab ctrl+a ctrl+c shift+Tab
    sleep 0.2
    xclip -o -selection clipboard 2>/dev/null
}

# True when the screen holds line $1, and line $2 (if given) within the 20 lines after it.
kvx_screen_has() {
    local screen
    screen=$(kvx_screen_text) || return 1
    if [ $# -eq 1 ]; then grep -qxF -- "$1" <<<"$screen"; return; fi
    grep -A20 -xF -- "$1" <<<"$screen" | grep -qxF -- "$2"
}

# Types command $1 into the session window's command line and presses Enter.
kvx_session_type() {
    xdotool windowfocus --sync "$KVX_SESSION_WINDOW"
    kvx_type "$1"
    kvx_keys Return
}

# Opens the encode look-up from the focused box (Alt+E) and gives it the keyboard; fails
# when it does not appear.
kvx_open_lookup() {
    local lookup
    kvx_keys alt+e
    lookup=$(timeout 20 xdotool search --sync --onlyvisible --name '^Encode City or Airport$' | head -n 1) || true
    [ -n "$lookup" ] || { echo "Alt+E opened no look-up" >&2; return 1; }
    xdotool windowfocus --sync "$lookup"
}

kvx_type() { xdotool type --delay 40 "$1"; }
kvx_keys() { xdotool key --delay 40 "$@"; }

# Left on EXIT by every end-to-end script: stops the kvx it started last ($kvx_pid, if
# any) and the session, and removes the private folders.
kvx_pid=
kvx_cleanup() {
    [ -n "${kvx_pid:-}" ] && kill "$kvx_pid" 2>/dev/null || true
    kvx_stop_host
    rm -rf "$KVX_TMP"
}

# Starts kvx $1 times in a row with --quit-when-ready, every second start with a request to
# restore; fails naming the start that did not put its window on the screen ($2 says where).
kvx_starts_come_up() {
    local starts=$1 where=$2 restored="$KVX_TMP/config-restored" i config
    mkdir -p "$restored/kvx"
    printf '[Settings]\nOrigin=OSL\nDest0=LON\nDate0=01SEP\nSales=CPH\n' >"$restored/kvx/kvx.conf"
    for i in $(seq "$starts"); do
        config=$XDG_CONFIG_HOME
        [ $((i % 2)) -eq 0 ] && config=$restored
        if ! XDG_CONFIG_HOME="$config" timeout 60 "$KVX_BIN/kvx" --quit-when-ready >"$KVX_TMP/out" 2>"$KVX_TMP/err"; then
            if grep -q '^shown ' "$KVX_TMP/out"; then
                echo "FAIL: start $i of $starts$where showed its window but did not end" >&2
            else
                echo "FAIL: start $i of $starts$where did not put its window on the screen" >&2
            fi
            cat "$KVX_TMP/err" >&2
            return 1
        fi
    done
}

kvx_stop_host() {
    [ -n "${KVX_HOST_PID:-}" ] || return 0
    kill "$KVX_HOST_PID" 2>/dev/null || true
    wait "$KVX_HOST_PID" 2>/dev/null || true
    KVX_HOST_PID=
}

# Closes window $1 by its frame, as a window manager does when its close button is clicked:
# a WM_DELETE_WINDOW message (Xvfb runs no window manager to send it).
kvx_close_frame() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class Message(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = Message(type=33, display=display, window=window, format=32,
                message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0))
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush.argtypes = [ctypes.c_void_p]
x.XFlush(display)
PY
}
