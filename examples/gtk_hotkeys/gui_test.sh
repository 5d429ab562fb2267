#!/usr/bin/env bash
# Runs the hotkey dialog on the X display that xvfb-run provides, types into
# its fields with real key events, moves the focus on, saves, and checks the
# fields' texts, their problem labels and the settings file written.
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
# At exit, after the two fields were corrected and saved.
expect_line "exit${tab}PanLeft${tab}Ctrl+Alt+Page Down${tab}"
expect_line "exit${tab}PanRight${tab}Alt+Insert${tab}"
expect_line "exit${tab}PanUp${tab}${tab}"
expect_line "exit${tab}save${tab}Saved"
settings=$(cat "$windows_dir/BRIMOLAX.INI" 2>/dev/null || true)
echo "$settings"
for line in "PanLeft=CTRL+ALT+page_down" "PanRight=ALT+ins"; do
    if ! grep -qF -- "$line" <<<"$settings"; then
        echo "BRIMOLAX.INI lacks $line" >&2
        fail=1
    fi
done
exit "$fail"
