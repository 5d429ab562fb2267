#!/usr/bin/env bash
# "varnelox listen" on the X display that xvfb-run provides, pressed with real
# key events (XTest through xdotool): every stored hotkey that can fire gives
# its role, also with NumLock and with CapsLock on; a hotkey that another
# client holds, one without a key in the keymap and one that the server takes
# are reported while the others fire; a settings change and a new keyboard
# layout (setxkbmap) grab anew; SIGTERM ends it with exit code 0 and leaves
# no grab behind. And the delay from a press to its line. Every --json line
# is validated against the command's JSON Schema.
#   listen_test.sh VARNELOX GRAB_KEY LISTEN_DELAY PYTHON VALIDATE_JSON SCHEMA
set -euo pipefail
varnelox=$1
grab_key=$2
listen_delay=$3
python=$4
validate_json=$5
schema=$6
dir=$(mktemp -d)
listen_pid=
holder_pid=
cleanup() {
    [ -n "$listen_pid" ] && kill "$listen_pid" 2>/dev/null
    [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
export VARNELOX_WINDOWS_DIR=$dir/settings
mkdir "$VARNELOX_WINDOWS_DIR"
out=$dir/out
err=$dir/err
fail=0
problem() { echo "FAIL: $*" >&2; fail=1; }

# Ctrl+Alt+F1 switches to the first virtual terminal in the server's keymap;
# F13 is on no key of it; Alt+F10 is held by another client.
printf '[Keys]\r\nPanLeft=CTRL+ALT+left_arrow\r\nPanRight=ALT+right_arrow\r\nPanUp=ALT+ A\r\nPanDown=ALT+ 5\r\nZoomIn=ALT+home\r\nZoomOut=CTRL+ALT+F1\r\n' \
    >"$VARNELOX_WINDOWS_DIR/BRIMOLAX.INI"
printf '[AssignableKeys]\r\nALT+F9=640x480,800x600,2\r\nALT+F13=800x600,800x600,3\r\nCTRL+SHIFT+ Y=1024x768,1024x768,5\r\nALT+F10=640x480,640x480,6\r\n' \
    >"$VARNELOX_WINDOWS_DIR/SELDRIN.INI"

# The delay from an XTest press (Alt+Home) to its line, with a bound for a
# loaded machine; first, so that the first press on a fresh server, whose new
# input device the server reports as a new keyboard, is one of them.
mkfifo "$dir/lines"
"$varnelox" listen --json >"$dir/lines" 2>/dev/null &
listen_pid=$!
rc=0
"$listen_delay" 0xff50 0x08 100 250 <"$dir/lines" || rc=$?
[ "$rc" -eq 0 ] || problem "the delay from press to line is too long (or a press was lost)"
kill -TERM "$listen_pid"
wait "$listen_pid" || true
listen_pid=

"$grab_key" 0xffc7 0x08 --hold >"$dir/holder" &
holder_pid=$!
for _ in $(seq 50); do grep -q held "$dir/holder" && break; sleep 0.1; done

count() { grep -c -- "$1" "$out" || true; }
# Waits until the pattern has n lines in the output.
wait_for() {
    for _ in $(seq 100); do
        [ "$(count "$1")" -ge "$2" ] && return 0
        sleep 0.05
    done
    problem "no $2 lines of $1 in the output"
    return 1
}

"$varnelox" listen --json >"$out" 2>"$err" &
listen_pid=$!
wait_for '"kind":"listen_ready"' 1

# Each hotkey that fires, pressed in three lock states.
keys=(ctrl+alt+Left alt+Right alt+a alt+5 alt+Home alt+F9 ctrl+shift+y)
roles=('"role":"PanLeft"' '"role":"PanRight"' '"role":"PanUp"' '"role":"PanDown"'
    '"role":"ZoomIn"' '"entry":1,' '"entry":3,')
n=0
for state in plain numlock capslock; do
    n=$((n + 1))
    case $state in
        numlock) xdotool key Num_Lock ;;
        capslock) xdotool key Caps_Lock ;;
    esac
    for key in "${keys[@]}"; do xdotool key "$key"; done
    case $state in
        numlock) xdotool key Num_Lock ;;
        capslock) xdotool key Caps_Lock ;;
    esac
    for role in "${roles[@]}"; do wait_for "\"listen_press\".*$role" "$n" || true; done
done

# A role's press has no sizes; an entry's has its own.
grep -q '"listen_press".*"role":"PanLeft".*"sizes":null}' "$out" ||
    problem "a role's press has sizes"
grep -q '"listen_press".*"entry":1,.*"sizes":{"width1":640,"height1":480,"width2":800' "$out" ||
    problem "entry 1's press lacks its sizes"

# The three that do not fire are named, with their reasons.
grep -q '"listen_not_firing".*"role":"ZoomOut".*"code":"taken_by_server".*XF86Switch_VT_1' "$out" ||
    problem "Ctrl+Alt+F1 is not reported as taken by the server"
grep -q '"listen_not_firing".*"entry":2,.*"code":"no_keycode"' "$out" ||
    problem "Alt+F13 is not reported as without a key"
grep -q '"listen_not_firing".*"entry":4,.*"code":"held_elsewhere"' "$out" ||
    problem "Alt+F10 is not reported as held by another client"
grep -q 'entry 4 (640x480,640x480,6) "Alt+F10" does not fire: another program holds it' "$err" ||
    problem "stderr does not name the held hotkey"
grep -q '"way":"x11",.*"listening":7,"stored":10' "$out" || problem "not 7 of 10 hotkeys listening"

# A settings change: PanLeft moves to Alt+End. The old hotkey no longer
# fires (its press would come before the new one's line).
before=$(count '"listen_press".*"role":"PanLeft"')
"$varnelox" panzoom set PanLeft alt+end >/dev/null 2>&1
wait_for '"kind":"listen_ready"' 2
xdotool key ctrl+alt+Left alt+End
wait_for '"listen_press".*"role":"PanLeft".*"field":"Alt+End"' 1
[ "$(count '"listen_press".*"role":"PanLeft"')" -eq $((before + 1)) ] ||
    problem "the old PanLeft hotkey still fired after the settings change"

# A new layout: Y is where Z was on a German keyboard.
before=$(count '"listen_press".*"entry":3,')
setxkbmap de
wait_for '"kind":"listen_ready"' 3
xdotool key ctrl+shift+y
wait_for '"listen_press".*"entry":3,' $((before + 1))
setxkbmap us
wait_for '"kind":"listen_ready"' 4

kill -TERM "$listen_pid"
rc=0
wait "$listen_pid" || rc=$?
listen_pid=
[ "$rc" -eq 0 ] || problem "listen ended with $rc on SIGTERM"
"$python" "$validate_json" "$schema" "$out" || problem "a --json line does not follow the schema"
# No grab is left: another client has Alt+End, with NumLock's mask too.
for mask in 0x08 0x18 0x0a; do
    "$grab_key" 0xff57 "$mask" || problem "Alt+End (mask $mask) is still grabbed after SIGTERM"
done

# Nothing stored: exit code 1 at once.
empty=$dir/empty
mkdir "$empty"
rc=0
VARNELOX_WINDOWS_DIR=$empty timeout 10 "$varnelox" listen 2>"$dir/empty-err" || rc=$?
[ "$rc" -eq 1 ] || problem "listen with nothing stored ended with $rc"
grep -q "no hotkey is stored" "$dir/empty-err" || problem "no message for nothing stored"

if [ "$fail" -ne 0 ]; then
    echo "--- stdout" >&2
    cat "$out" >&2
    echo "--- stderr" >&2
    cat "$err" >&2
fi
exit "$fail"
