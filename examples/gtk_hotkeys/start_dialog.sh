# Sourced by the dialog's tests. start_dialog REPORT starts $program with its
# report going to REPORT, waits for its window and gives it the keyboard; the
# dialog's process id is left in $pid. The program quits on its own should
# the script lose control of it.
start_dialog() {
    "$program" --report --timeout 30 >"$1" &
    pid=$!
    local window
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Hotkeys$' | head -n 1)
    # Without a window manager the keyboard follows the pointer: keep it over the window.
    xdotool mousemove --window "$window" 5 5
    xdotool windowfocus --sync "$window"
    sleep 0.3
}
