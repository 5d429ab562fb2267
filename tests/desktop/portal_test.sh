#!/usr/bin/env bash
# "varnelox listen" without X: with no session bus, with a bus that cannot be
# reached and with a private bus (dbus-daemon) that has no portal it says what
# is missing and ends with exit code 1 at once; against a stand-in of the
# desktop portal that offers no GlobalShortcuts it says so; against one that
# does it binds one shortcut per stored hotkey with its trigger as the
# preferred trigger, prints each activation, binds anew in a new session when
# the settings change, and closes its session on SIGTERM. Where the real
# portal (xdg-desktop-portal) is installed, the same against it, with the
# stand-in as its GlobalShortcuts backend. Every --json line is validated
# against the command's JSON Schema.
#   portal_test.sh VARNELOX PYTHON STAND_IN VALIDATE_JSON SCHEMA
set -euo pipefail
varnelox=$1
python=$2
stand_in=$3
validate_json=$4
schema=$5
dir=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT
export VARNELOX_WINDOWS_DIR=$dir/settings
mkdir "$VARNELOX_WINDOWS_DIR"
printf '[Keys]\r\nPanLeft=CTRL+ALT+left_arrow\r\nPanRight=ALT+page_up\r\nPanUp=\r\nPanDown=\r\nZoomIn=\r\nZoomOut=\r\n' \
    >"$VARNELOX_WINDOWS_DIR/BRIMOLAX.INI"
printf '[AssignableKeys]\r\nALT+ A=640x480,800x600,2\r\n' >"$VARNELOX_WINDOWS_DIR/SELDRIN.INI"
unset DISPLAY WAYLAND_DISPLAY
fail=0
problem() { echo "FAIL: $*" >&2; fail=1; }

# Runs listen expecting exit code 1 within 10 seconds and the message.
expect_refusal() {
    local what=$1 message=$2
    shift 2
    local rc=0 start end
    start=$(date +%s%N)
    env "$@" timeout 10 "$varnelox" listen 2>"$dir/err" || rc=$?
    end=$(date +%s%N)
    [ "$rc" -eq 1 ] || problem "$what: exit code $rc"
    grep -qF -- "$message" "$dir/err" || problem "$what: no \"$message\" in: $(cat "$dir/err")"
    grep -qF -- "no X display (DISPLAY is not set)" "$dir/err" ||
        problem "$what: the missing X display is not named"
    [ $(((end - start) / 1000000)) -lt 6000 ] || problem "$what: took $(((end - start) / 1000000)) ms"
}

expect_refusal "no bus" "no session bus" -u DBUS_SESSION_BUS_ADDRESS \
    XDG_RUNTIME_DIR="$dir/no-runtime-dir"
expect_refusal "unreachable bus" "cannot be reached" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-socket"

# A private session bus of its own.
cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -S "$dir/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
expect_refusal "no portal" "no desktop portal (org.freedesktop.portal.Desktop) on the session bus"

# Starts the stand-in in a mode and waits until it owns the portal's name.
start_stand_in() {
    : >"$dir/portal.log"
    "$python" "$stand_in" "$dir/portal.log" "$1" &
    pids+=($!)
    stand_in_pid=$!
    for _ in $(seq 100); do grep -q '"ready"' "$dir/portal.log" && return; sleep 0.05; done
    problem "the portal stand-in did not start"
}
start_stand_in without
expect_refusal "portal without shortcuts" "does not offer org.freedesktop.portal.GlobalShortcuts"
kill "$stand_in_pid"
wait "$stand_in_pid" 2>/dev/null || true

# Listens through the portal that owns org.freedesktop.portal.Desktop, whose
# GlobalShortcuts calls reach the stand-in (log $1), and checks the shortcuts
# bound, their presses, a new session after a settings change, and the close.
listen_through_portal() {
    local log=$1 what=$2
    : >"$dir/out"
    "$varnelox" panzoom set PanRight alt+page_up >/dev/null 2>&1
    "$varnelox" listen --json >"$dir/out" 2>"$dir/err" &
    listen_pid=$!
    pids+=($listen_pid)
    wait_for "$dir/out" '"kind":"listen_press"' 3
    grep -q '"call": "BindShortcuts".*"PanLeft": "CTRL+ALT+Left".*"PanRight": "ALT+Page_Up".*"modeswitch-1": "ALT+a"' \
        "$log" || problem "$what: the shortcuts were not bound with their triggers"
    for role in '"role":"PanLeft"' '"role":"PanRight"' '"entry":1,'; do
        grep -q "\"listen_press\".*$role" "$dir/out" || problem "$what: no press of $role"
    done
    grep -q '"kind":"listen_ready","way":"portal","through":"the desktop portal'"'"'s global shortcuts","listening":3,"stored":3' \
        "$dir/out" || problem "$what: not 3 of 3 listening"

    # A settings change: the old session closes, a new one binds the new set.
    "$varnelox" panzoom set PanRight alt+end >/dev/null 2>&1
    wait_for "$log" '"call": "BindShortcuts"' 2
    grep -q '"call": "Close"' "$log" || problem "$what: the old session was not closed"
    wait_for "$dir/out" '"listen_press".*"field":"Alt+End"' 1

    kill -TERM "$listen_pid"
    local rc=0
    wait "$listen_pid" || rc=$?
    [ "$rc" -eq 0 ] || problem "$what: listen ended with $rc on SIGTERM"
    "$python" "$validate_json" "$schema" "$dir/out" ||
        problem "$what: a --json line does not follow the schema"
    for _ in $(seq 50); do
        [ "$(grep -c '"call": "Close"' "$log")" -ge 2 ] && break
        sleep 0.05
    done
    [ "$(grep -c '"call": "Close"' "$log")" -eq 2 ] || problem "$what: the last session was not closed"
}
wait_for() {
    for _ in $(seq 100); do
        [ "$(grep -c -- "$2" "$1" || true)" -ge "$3" ] && return 0
        sleep 0.05
    done
    problem "no $3 lines of $2 in $1"
}

start_stand_in full
listen_through_portal "$dir/portal.log" "stand-in"
kill "$stand_in_pid"
wait "$stand_in_pid" 2>/dev/null || true

portal=/usr/libexec/xdg-desktop-portal
if [ -x "$portal" ]; then
    mkdir "$dir/portals"
    printf '[portal]\nDBusName=org.freedesktop.impl.portal.desktop.varnelox\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=varnelox-test\n' \
        >"$dir/portals/varnelox.portal"
    start_stand_in backend
    XDG_DESKTOP_PORTAL_DIR=$dir/portals XDG_CURRENT_DESKTOP=varnelox-test "$portal" -r \
        >"$dir/portal-frontend.log" 2>&1 &
    pids+=($!)
    # The frontend owns its name once it has found its backends.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop 2>/dev/null |
            grep -q "boolean true" && break
        sleep 0.05
    done
    listen_through_portal "$dir/portal.log" "xdg-desktop-portal"
else
    echo "note: xdg-desktop-portal is not installed: not tried against the real portal" >&2
fi

if [ "$fail" -ne 0 ]; then
    cat "$dir/out" "$dir/err" "$dir/portal.log" >&2 || true
fi
exit "$fail"
