#compdef varnelox
# zsh completion for varnelox. The command itself says what may come next
# ("varnelox __complete WORD..."): commands, options, the roles in any case,
# key names after "+", stored hotkeys, languages. The words are handed over
# as arguments and the answers read as lines; nothing is evaluated.
_varnelox() {
    local -a lines
    lines=("${(@f)$(command varnelox __complete "${(@)words[2,CURRENT]}" 2>/dev/null)}")
    local kind=${lines[1]}
    shift lines
    case $kind in
        files) _files ;;
        dirs) _files -/ ;;
        nospace) compadd -U -S '' -- "${lines[@]}" ;;
        words) compadd -U -- "${lines[@]}" ;;
    esac
}
_varnelox "$@"
