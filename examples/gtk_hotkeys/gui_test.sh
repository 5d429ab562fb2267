#!/usr/bin/env bash
# Runs the hotkey dialog on the X display that xvfb-run provides, types into
# its fields with real key events, moves the focus on, saves, and checks the
# fields' texts, their problem labels and the settings file written. Then
# another program replaces the settings file while a field is being edited:
# the other fields follow it, the edited one keeps its text, and a note says
# the set changed elsewhere.
#   gui_test.sh PROGRAM ARTIFACT_DIR
set -euo pipefail
program=$1
artifacts=$2
mkdir -p "$artifacts"
windows_dir=$(mktemp -d)
report="$artifacts/report.txt"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$windows_dir"' EXIT
export VARNELOX_WINDOWS_DIR=$windows_dir

# The program quits on its own should the script lose control of it.
"$program" --report --timeout 30 >"$report" &
pid=$!

window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Pan and zoom hotkeys$' | head -n 1)
# Without a window manager the keyboard follows the pointer: keep it over the window.
xdotool mousemove --window "$window" 5 5
xdotool windowfocus --sync "$window"
sleep 0.3

# Replaces the focused field's text, then moves the focus on with Tab.
type_field() {
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 15 "$1"
    xdotool key Tab
    sleep 0.2
}

type_field "ctrl+alt+page down"   # PanLeft
type_field "ctrl+banana"          # PanRight
type_field "shift+f5"             # PanUp
if command -v import >/dev/null; then
    import -window root "$artifacts/gtk_hotkeys.png" || echo "screenshot failed" >&2
fi
xdotool key ctrl+s                # refused: two fields are not acceptable
sleep 0.2
xdotool key ctrl+r
sleep 0.2
xdotool key shift+Tab shift+Tab   # back to PanRight
sleep 0.2
type_field "alt+ins"              # PanRight
type_field "   "                  # PanUp: empty is no hotkey
xdotool key ctrl+s
sleep 0.3
xdotool key ctrl+r
sleep 0.2
cp "$windows_dir/BRIMOLAX.INI" "$artifacts/saved.ini" 2>/dev/null || true

# The focus is in PanDown: the user starts editing it...
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 15 "ctrl+f7"
sleep 0.2
# ...while another program replaces the file, as a save does.
printf '[Keys]\r\nPanLeft=CTRL+home\r\nPanRight=ALT+ins\r\nPanUp=\r\nPanDown=ALT+F2\r\nZoomIn=ALT+home\r\nZoomOut=CTRL+SHIFT+end\r\n' \
    >"$windows_dir/.outside.tmp"
mv "$windows_dir/.outside.tmp" "$windows_dir/BRIMOLAX.INI"
sleep 0.5
if command -v import >/dev/null; then
    import -window root "$artifacts/gtk_hotkeys_changed_elsewhere.png" || echo "screenshot failed" >&2
fi
xdotool key ctrl+r
sleep 0.2
xdotool key Escape
wait "$pid"
pid=

cat "$report"
fail=0
expect_line() {
    if ! grep -qxF -- "$1" "$report"; then
        echo "missing line: $1" >&2
        fail=1
    fi
}
tab=$'\t'
# After the first three fields and the refused save.
expect_line "now${tab}PanLeft${tab}Ctrl+Alt+Page Down${tab}"
expect_line "now${tab}PanRight${tab}ctrl+banana${tab}names no key"
expect_line "now${tab}PanUp${tab}Shift+F5${tab}needs Ctrl or Alt"
expect_line "now${tab}save${tab}Not saved: correct the marked fields"
# After the two fields were corrected and saved.
expect_line "now${tab}PanRight${tab}Alt+Insert${tab}"
expect_line "now${tab}PanUp${tab}${tab}"
expect_line "now${tab}save${tab}Saved"
# After the outside change: the fields follow the file, but for the one
# being edited; the note says so. The same at exit, where leaving the edited
# field normalised its text.
expect_line "now${tab}PanDown${tab}ctrl+f7${tab}"
expect_line "exit${tab}PanDown${tab}Ctrl+F7${tab}"
for tag in now exit; do
    expect_line "$tag${tab}PanLeft${tab}Ctrl+Home${tab}"
    expect_line "$tag${tab}PanRight${tab}Alt+Insert${tab}"
    expect_line "$tag${tab}ZoomOut${tab}Ctrl+Shift+End${tab}"
    expect_line "$tag${tab}note${tab}The hotkeys were changed elsewhere. Kept as you typed: PanDown"
done
settings=$(cat "$artifacts/saved.ini" 2>/dev/null || true)
echo "$settings"
for line in "PanLeft=CTRL+ALT+page_down" "PanRight=ALT+ins"; do
    if ! grep -qF -- "$line" <<<"$settings"; then
        echo "BRIMOLAX.INI lacks $line" >&2
        fail=1
    fi
done
exit "$fail"
