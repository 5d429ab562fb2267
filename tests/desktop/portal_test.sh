#!/usr/bin/env bash
# "varnelox listen" without X: with no session bus, with a bus that cannot be
# reached and with a private bus (dbus-daemon) that has no portal it says what
# is missing and ends with exit code 1 at once; against a stand-in of the
# desktop portal that offers no GlobalShortcuts it says so; against one that
# does it binds one shortcut per stored hotkey with its trigger as the
# preferred trigger, prints each activation, binds anew in a new session when
# the settings change, and closes its session on SIGTERM.
#   portal_test.sh VARNELOX PYTHON STAND_IN
set -euo pipefail
varnelox=$1
python=$2
stand_in=$3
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

start_stand_in full
"$varnelox" listen --json >"$dir/out" 2>"$dir/err" &
listen_pid=$!
pids+=($listen_pid)
wait_for() {
    for _ in $(seq 100); do
        [ "$(grep -c -- "$2" "$1" || true)" -ge "$3" ] && return 0
        sleep 0.05
    done
    problem "no $3 lines of $2 in $1"
}
wait_for "$dir/out" '"event":"pressed"' 3
grep -q '"call": "BindShortcuts".*"PanLeft": "CTRL+ALT+Left".*"PanRight": "ALT+Page_Up".*"modeswitch-1": "ALT+a"' \
    "$dir/portal.log" || problem "the shortcuts were not bound with their triggers"
for role in '"role":"PanLeft"' '"role":"PanRight"' '"entry":1,'; do
    grep -q "\"pressed\".*$role" "$dir/out" || problem "no press of $role"
done
grep -q '"event":"listening","through":"the desktop portal'"'"'s global shortcuts","listening":3,"stored":3' \
    "$dir/out" || problem "not 3 of 3 listening"

# A settings change: the old session closes, a new one binds the new set.
"$varnelox" panzoom set PanRight alt+end >/dev/null 2>&1
wait_for "$dir/portal.log" '"call": "BindShortcuts"' 2
grep -q '"call": "Close"' "$dir/portal.log" || problem "the old session was not closed"
wait_for "$dir/out" '"pressed".*"field":"Alt+End"' 1

kill -TERM "$listen_pid"
rc=0
wait "$listen_pid" || rc=$?
[ "$rc" -eq 0 ] || problem "listen ended with $rc on SIGTERM"
[ "$(grep -c '"call": "Close"' "$dir/portal.log")" -eq 2 ] || problem "the last session was not closed"

if [ "$fail" -ne 0 ]; then
    cat "$dir/out" "$dir/err" "$dir/portal.log" >&2 || true
fi
[ -n "${VARNELOX_TEST_SHOW:-}" ] && cat "$dir/out" "$dir/err" "$dir/portal.log"
exit "$fail"
