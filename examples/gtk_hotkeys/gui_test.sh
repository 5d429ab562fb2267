#!/usr/bin/env bash
# Runs the hotkey dialog on the X display that xvfb-run provides, types into
# its fields with real key events, moves the focus on, saves, and checks the
# fields' texts, their problem labels and the settings file written; on the
# mode-switch page a hotkey that a pan-and-zoom role has is marked and
# refused, and the entry is saved once it is cleared. Then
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

# shellcheck source=start_dialog.sh
source "$(dirname "$0")/start_dialog.sh"

start_dialog "$report"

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

# The mode-switch page: an entry, and a second one with Pan left's hotkey.
xdotool key alt+m
sleep 0.3
type_field "alt+f8"               # Entry 1
type_field "800x600,1024X768,3"   # its sizes
type_field "ctrl+alt+page down"   # Entry 2: Pan left has it
type_field "1x1,1x1,1"
xdotool key ctrl+s                # refused: the conflict is marked on both
sleep 0.2
if command -v import >/dev/null; then
    import -window root "$artifacts/gtk_hotkeys_mode_switch.png" || echo "screenshot failed" >&2
fi
xdotool key ctrl+r
sleep 0.2
xdotool key shift+Tab shift+Tab   # back to Entry 2's hotkey
sleep 0.2
xdotool key --clearmodifiers ctrl+a BackSpace Tab
sleep 0.2
xdotool key ctrl+s
sleep 0.3
xdotool key ctrl+r
sleep 0.2
cp "$windows_dir/SELDRIN.INI" "$artifacts/saved-modeswitch.ini" 2>/dev/null || true
xdotool key alt+p                 # back to the first page, in Pan left
sleep 0.3
xdotool key Tab Tab Tab           # to Pan down
sleep 0.2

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

# A second run: Defaults fills the fields, Cancel leaves without saving.
cp "$windows_dir/BRIMOLAX.INI" "$artifacts/before-defaults.ini"
start_dialog "$artifacts/defaults-report.txt"
xdotool key alt+d                 # a button's mnemonic clicks after its press shows
sleep 0.6
xdotool key ctrl+r
sleep 0.2
xdotool key alt+c
wait "$pid"
pid=
cat "$artifacts/defaults-report.txt" >>"$report"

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
# Defaults shown, nothing written, and Cancel closes.
expect_line "now${tab}PanLeft${tab}Alt+Left${tab}"
expect_line "now${tab}ZoomOut${tab}Alt+End${tab}"
expect_line "now${tab}Entry4${tab}Alt+F12${tab}640x480,640x480,9${tab}"
expect_line "now${tab}save${tab}Defaults shown: Save writes them"
if ! cmp -s "$artifacts/before-defaults.ini" "$windows_dir/BRIMOLAX.INI"; then
    echo "Cancel after Defaults changed BRIMOLAX.INI" >&2
    fail=1
fi
# The mode-switch page: the conflict marked on both fields and refused, then
# the entry saved and shown as stored.
expect_line "now${tab}Entry2${tab}Ctrl+Alt+Page Down${tab}1x1,1x1,1${tab}also Pan left"
expect_line "now${tab}PanLeft${tab}Ctrl+Alt+Page Down${tab}also Entry 2"
expect_line "now${tab}Entry1${tab}Alt+F8${tab}800x600,1024x768,3${tab}"
expect_line "now${tab}Entry2${tab}${tab}${tab}"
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
cat "$artifacts/saved-modeswitch.ini" 2>/dev/null || true
if ! printf '[AssignableKeys]\r\nALT+F8=800x600,1024x768,3\r\n' |
    cmp -s - "$artifacts/saved-modeswitch.ini"; then
    echo "SELDRIN.INI is not the one entry saved" >&2
    fail=1
fi
exit "$fail"
