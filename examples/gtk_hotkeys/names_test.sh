#!/usr/bin/env bash
# The dialog and the varnelox command, given the same settings, show the
# same names: both take a relative "ResourceDir" from the directory of the
# libvarnelox that they load, and an absolute one as it stands. Runs on the
# X display that xvfb-run provides.
#   names_test.sh PROGRAM COMMAND LIBRARY
# PROGRAM is the dialog, COMMAND the varnelox command, LIBRARY the built
# libvarnelox.so, copied for a library of their own in another directory.
set -euo pipefail
program=$1
command=$2
library=$3
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export VARNELOX_WINDOWS_DIR=$work/settings LC_ALL=C.UTF-8
# A directory name that lies beside no other library.
relative=$(basename "$work")
mkdir -p "$VARNELOX_WINDOWS_DIR" "$work/lib/$relative" "$work/share/de"
printf '[Keys]\r\nPanLeft=CTRL+ALT+ins\r\nPanRight=ALT+down_arrow\r\n' \
    >"$VARNELOX_WINDOWS_DIR/BRIMOLAX.INI"

# German names, made into a module by the command; the copy of the library
# under the name that programs ask for, and the module beside it.
cat >"$work/de.rc" <<'EOF'
#pragma code_page(65001)
STRINGTABLE
BEGIN
    100, "Alt"
    101, "Strg"
    102, "Umschalt"
    103, "Links"
    104, "Rechts"
    105, "Ab"
    106, "Auf"
    107, "Ende"
    108, "Pos1"
    109, "Leertaste"
    110, "Entf"
    111, "Unbelegt"
    112, "Bild_auf"
    113, "Bild_ab"
    114, "Einfügen"
END
EOF
"$command" language build "$work/de.rc" -o "$work/share/de/VARNELO_.DLL" >/dev/null
cp "$work/share/de/VARNELO_.DLL" "$work/lib/$relative/VARNELO_.DLL"
soname=$(objdump -p "$library" | sed -n 's/^ *SONAME *//p')
cp "$library" "$work/lib/$soname"

language() {
    printf '[Languages]\r\nCurrent=Deutsch\r\n[Deutsch]\r\nResourceDir=%s\r\n' "$1" \
        >"$VARNELOX_WINDOWS_DIR/GORVANE.INI"
}

# shellcheck source=start_dialog.sh
source "$(dirname "$0")/start_dialog.sh"

# The dialog's fields as it reports them on closing, each "ROLE<tab>TEXT".
dialog_fields() {
    start_dialog "$work/report"
    # Escape in a field gives up its change; from the page tabs it closes.
    xdotool key shift+Tab Escape
    wait "$pid"
    pid=
    sed -n 's/^exit\t\(Pan[A-Za-z]*\)\t\([^\t]*\)\t.*/\1\t\2/p' "$work/report"
}

fail=0
# Runs both with LD_LIBRARY_PATH set to $2; both must show the fields given.
check() {
    local what=$1 libraries=$2 left=$3 right=$4
    local fields shown
    fields=$(LD_LIBRARY_PATH=$libraries dialog_fields)
    shown=$(LD_LIBRARY_PATH=$libraries "$command" show)
    for expected in "PanLeft"$'\t'"$left" "PanRight"$'\t'"$right"; do
        if ! grep -qxF -- "$expected" <<<"$fields"; then
            printf '%s: the dialog does not show %s; it shows:\n%s\n' "$what" "$expected" \
                "$fields" >&2
            fail=1
        fi
        if ! grep -qF -- "${expected#*$'\t'}" <<<"$shown"; then
            printf '%s: the command does not show %s; it shows:\n%s\n' "$what" \
                "${expected#*$'\t'}" "$shown" >&2
            fail=1
        fi
    done
    echo "$what: $left, $right"
}

# A relative setting, beside the copy both load.
language "$relative"
check "a relative directory beside the copied library" "$work/lib" "Strg+Alt+Einfügen" "Alt+Ab"
# The same setting with the built library, beside which no module lies.
check "the same, with the built library" "" "Ctrl+Alt+Insert" "Alt+Down"
# An absolute setting serves whichever library they load.
language "$work/share/de"
check "an absolute directory, built library" "" "Strg+Alt+Einfügen" "Alt+Ab"
check "an absolute directory, copied library" "$work/lib" "Strg+Alt+Einfügen" "Alt+Ab"
exit "$fail"
