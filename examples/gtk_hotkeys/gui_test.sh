#!/usr/bin/env bash
# Runs the hotkey dialog on the X display that xvfb-run provides, types into
# its fields with real key events, moves the focus on, saves, and checks the
# fields' texts, their problem labels and the settings file written; on the
# mode-switch page (a hotkey and five number fields per entry) a hotkey that
# a pan-and-zoom role has is marked and refused, and the entry is saved once
# it is cleared. Then another program replaces the settings file while a
# field is being edited: the other fields follow it, the edited one keeps its
# text, and a note says the set changed elsewhere; closing with that change
# asks first. A second run presses hotkeys in the fields (Ctrl+Alt+Right, and
# Alt+D, which must not reach the Defaults button), gives up a field's typing
# with Escape, shows the defaults and is asked twice on Cancel. A third run
# starts on a stored value that is no hotkey: its field's note names it, and
# Save asks before replacing it; a field that leaving it would rewrite beyond
# letter case and blanks keeps its text and is marked; the window keeps its
# width when notes appear. The dialog's own keys are pressed with the focus
# on the page tabs, outside the fields, which would record them.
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

# The width of the window whose name matches $1.
window_width() {
    local window
    window=$(xdotool search --onlyvisible --name "$1" | head -n 1)
    xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p'
}

# Puts the keyboard on the window whose name matches $1.
focus_window() {
    local window
    window=$(timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    xdotool mousemove --window "$window" 5 5
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

# Replaces the focused field's text, then moves the focus on with Tab. The
# text is selected with the keyboard but without Ctrl, which a field would
# record as a hotkey.
type_field() {
    xdotool key End shift+Home
    xdotool type --delay 15 "$1"
    xdotool key Tab
    sleep 0.2
}
# The report of every field, as the dialog prints it on SIGUSR1.
report() {
    kill -USR1 "$pid"
    sleep 0.2
}
# From the field at position $1 of its page (0 the first) to the page tabs,
# where the dialog's own keys work.
leave_field() {
    for _ in $(seq 0 "$1"); do xdotool key shift+Tab; done
    sleep 0.2
}
# From the page tabs into the field at position $1 of the page.
enter_field() {
    for _ in $(seq 0 "$1"); do xdotool key Tab; done
    sleep 0.2
}

type_field "ctrl+alt+page down"   # PanLeft
type_field "ctrl+banana"          # PanRight
type_field "shift+f5"             # PanUp
if command -v import >/dev/null; then
    import -window root "$artifacts/gtk_hotkeys.png" || echo "screenshot failed" >&2
fi
leave_field 3                     # from PanDown
xdotool key ctrl+s                # refused: two fields are not acceptable
sleep 0.2
report
enter_field 1                     # PanRight
type_field "alt+ins"              # PanRight
type_field "   "                  # PanUp: empty is no hotkey
leave_field 3
xdotool key ctrl+s
sleep 0.3
report
cp "$windows_dir/BRIMOLAX.INI" "$artifacts/saved.ini" 2>/dev/null || true

# The mode-switch page: an entry, and a second one with Pan left's hotkey.
# Each entry's hotkey field comes before its five number fields.
xdotool key alt+m
sleep 0.3
type_field "alt+f8"               # Entry 1
for number in 800 600 1024 768 3; do type_field "$number"; done  # its five number fields
type_field "ctrl+alt+page down"   # Entry 2: Pan left has it
for number in 1 1 1 1 1; do type_field "$number"; done
leave_field 12                    # from Entry 3
xdotool key ctrl+s                # refused: the conflict is marked on both
sleep 0.2
if command -v import >/dev/null; then
    import -window root "$artifacts/gtk_hotkeys_mode_switch.png" || echo "screenshot failed" >&2
fi
report
enter_field 6                     # Entry 2's hotkey
xdotool key BackSpace Tab         # BackSpace clears a field that shows a hotkey
sleep 0.2
leave_field 7                     # from Entry 2's first number
xdotool key ctrl+s
sleep 0.3
report
cp "$windows_dir/SELDRIN.INI" "$artifacts/saved-modeswitch.ini" 2>/dev/null || true
xdotool key alt+p                 # back to the first page, in Pan left
sleep 0.3
xdotool key Tab Tab Tab           # to Pan down
sleep 0.2

# The focus is in PanDown: the user starts editing it...
xdotool key End shift+Home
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
report
leave_field 3
xdotool key Escape                # PanDown is changed: the dialog asks first
sleep 0.4
xdotool key alt+d                 # Discard
wait "$pid"
pid=

# A second run: keys pressed in the fields are recorded there, the dialog's
# own keys do not fire from a field, Escape gives up one field's change;
# Defaults fills the fields, and Cancel asks before it leaves without saving.
cp "$windows_dir/BRIMOLAX.INI" "$artifacts/before-defaults.ini"
recorded=$artifacts/recorded-report.txt
start_dialog "$recorded"
xdotool key ctrl+alt+Right        # recorded in PanLeft
xdotool key Tab
xdotool key alt+d                 # recorded in PanRight: not the Defaults button's mnemonic
xdotool key Tab
xdotool type --delay 15 "alt+up"  # PanUp typed ...
xdotool key Escape                # ... and given up: PanUp is as it was
sleep 0.2
report
if command -v import >/dev/null; then
    import -window root "$artifacts/gtk_hotkeys_recorded.png" || echo "screenshot failed" >&2
fi
leave_field 2
xdotool key alt+d                 # outside a field the mnemonic clicks Defaults
sleep 0.6
report
xdotool key alt+c                 # Cancel asks; Return keeps editing
sleep 0.4
xdotool key Return
sleep 0.3
report
xdotool key alt+c                 # asks again; Discard leaves
sleep 0.4
xdotool key alt+d
wait "$pid"
pid=
# The reports of this run by their order: "recorded" the first, "kept" the third.
awk -F '\t' 'BEGIN { n = 1; split("recorded defaults kept", tags, " ") }
    /^now\t/ { tag = tags[n]; if ($2 == "note") n++; sub(/^now/, tag) } { print }' \
    "$recorded" >>"$report"
cp "$windows_dir/BRIMOLAX.INI" "$artifacts/after-defaults.ini"

# A third run: PanRight holds a value that is no hotkey.
printf '[Keys]\r\nPanLeft=ALT+left_arrow\r\nPanRight=ALT+bogus\r\nPanUp=\r\nPanDown=\r\nZoomIn=\r\nZoomOut=\r\n' \
    >"$windows_dir/BRIMOLAX.INI"
cp "$windows_dir/BRIMOLAX.INI" "$artifacts/unread.ini"
start_dialog "$artifacts/unread-report.txt"
width_before=$(window_width '^Hotkeys$')
type_field "ctrl+alt+page"        # PanLeft: reads as Page Up, so it is marked, not rewritten
xdotool key Tab                   # past PanRight
type_field "ctrl+alt+pag"         # PanUp: the same hotkey, and marked: a long note
width_with_notes=$(window_width '^Hotkeys$')
report
if command -v import >/dev/null; then
    import -window root "$artifacts/gtk_hotkeys_notes.png" || echo "screenshot failed" >&2
fi
xdotool key shift+Tab
sleep 0.2
xdotool key End shift+Home BackSpace Tab  # PanUp cleared
sleep 0.2
leave_field 3                     # from PanDown
xdotool key ctrl+s                # asks: PanRight would lose ALT+bogus
focus_window '^Replace stored values$'
xdotool key Escape                # keep them
sleep 0.3
focus_window '^Hotkeys$'
report
cp "$windows_dir/BRIMOLAX.INI" "$artifacts/kept.ini"
xdotool key ctrl+s
focus_window '^Replace stored values$'
xdotool key alt+r                 # replace
sleep 0.5
focus_window '^Hotkeys$'
report
xdotool key Escape                # saved: closes without asking
wait "$pid"
pid=
cat "$artifacts/unread-report.txt" >>"$report"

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
# Pressed keys recorded: Ctrl+Alt+Right and Alt+D in the fields that had the
# focus, the field given up by Escape as it was, the others untouched.
expect_line "recorded${tab}PanLeft${tab}Ctrl+Alt+Right${tab}"
expect_line "recorded${tab}PanRight${tab}Alt+D${tab}"
expect_line "recorded${tab}PanUp${tab}${tab}"
expect_line "recorded${tab}PanDown${tab}Alt+F2${tab}"
expect_line "recorded${tab}ZoomOut${tab}Ctrl+Shift+End${tab}"
expect_line "recorded${tab}save${tab}"
# Defaults shown, kept after the first question, nothing written, and the
# second question's Discard closes.
expect_line "kept${tab}PanLeft${tab}Alt+Left${tab}"
expect_line "kept${tab}ZoomOut${tab}Alt+End${tab}"
expect_line "kept${tab}Entry4${tab}Alt+F12${tab}640x480,640x480,9${tab}"
expect_line "kept${tab}save${tab}Defaults shown: Save writes them"
if [ "$(grep -c "^ask${tab}Discard the unsaved changes?\$" "$report")" -ne 3 ]; then
    echo "the dialog did not ask before closing with changes, three times" >&2
    fail=1
fi
if ! cmp -s "$artifacts/before-defaults.ini" "$artifacts/after-defaults.ini"; then
    echo "Cancel after Defaults changed BRIMOLAX.INI" >&2
    fail=1
fi
# The mode-switch page: the conflict marked on both fields and refused, then
# the entry saved and shown as stored.
expect_line "now${tab}Entry2${tab}Ctrl+Alt+Page Down${tab}1x1,1x1,1${tab}also Pan left"
expect_line "now${tab}PanLeft${tab}Ctrl+Alt+Page Down${tab}also Entry 2"
expect_line "now${tab}Entry1${tab}Alt+F8${tab}800x600,1024x768,3${tab}"
expect_line "now${tab}Entry2${tab}${tab}640x480,640x480,5${tab}"
# After the outside change: the fields follow the file, but for the one
# being edited; the note says so. The same at exit, where leaving the edited
# field normalised its text.
expect_line "now${tab}PanDown${tab}ctrl+f7${tab}"
# The third run: the stored value that is no hotkey, the marked fields, the
# question before replacing, and the window's width.
expect_line "now${tab}PanRight${tab}${tab}stored: ALT+bogus, not a hotkey"
expect_line "now${tab}PanLeft${tab}ctrl+alt+page${tab}reads as Ctrl+Alt+Page Up"
expect_line "now${tab}PanUp${tab}ctrl+alt+pag${tab}also Pan left; reads as Ctrl+Alt+Page Up"
expect_line "now${tab}save${tab}Not saved: the stored values were kept"
if ! cmp -s "$artifacts/unread.ini" "$artifacts/kept.ini"; then
    echo "keeping the stored values changed BRIMOLAX.INI" >&2
    fail=1
fi
if [ "$width_before" != "$width_with_notes" ]; then
    echo "the window's width went from $width_before to $width_with_notes with the notes" >&2
    fail=1
fi
for line in "PanLeft=CTRL+ALT+page_up" "PanRight="; do
    if ! grep -qxF -- "$line"$'\r' "$windows_dir/BRIMOLAX.INI"; then
        echo "BRIMOLAX.INI lacks $line after the replace" >&2
        fail=1
    fi
done
expect_line "exit${tab}PanDown${tab}Ctrl+F7${tab}"
for tag in now exit; do
    expect_line "$tag${tab}PanLeft${tab}Ctrl+Home${tab}"
    expect_line "$tag${tab}PanRight${tab}Alt+Insert${tab}"
    expect_line "$tag${tab}ZoomOut${tab}Ctrl+Shift+End${tab}"
    expect_line "$tag${tab}note${tab}The hotkeys were changed elsewhere. Kept as you typed: Pan down"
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
