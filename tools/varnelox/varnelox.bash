# bash completion for varnelox. The command itself says what may come next
# ("varnelox __complete WORD..."): commands, options, the roles in any case,
# key names after "+", stored hotkeys, languages. The words are handed over
# as arguments and the answers read as lines; nothing is evaluated.
_varnelox() {
    local cur=${COMP_WORDS[COMP_CWORD]} kind line
    local -a lines
    mapfile -t lines < <(command varnelox __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null)
    kind=${lines[0]-}
    COMPREPLY=()
    case $kind in
        files | dirs)
            local flag=-f
            [[ $kind == dirs ]] && flag=-d
            mapfile -t COMPREPLY < <(compgen "$flag" -- "$cur")
            compopt -o filenames 2>/dev/null
            ;;
        words | nospace)
            for line in "${lines[@]:1}"; do
                COMPREPLY+=("$(printf '%q' "$line")")
            done
            [[ $kind == nospace ]] && compopt -o nospace 2>/dev/null
            ;;
    esac
    return 0
}
complete -F _varnelox varnelox
