# bash completion for varnelox: commands, subcommands, options and the six
# pan-and-zoom roles.

_varnelox() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local words=() i
    # The command path typed so far, without options and the word at the cursor.
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -* ]] || words+=("${COMP_WORDS[i]}")
    done
    local path="${words[*]}"
    local roles="PanLeft PanRight PanUp PanDown ZoomIn ZoomOut"
    local choices=""
    case "$path" in
        "") choices="show panzoom modeswitch text keys watch listen language help --help --version" ;;
        show | keys | watch | listen) choices="--json --help" ;;
        text)
            if [[ ${COMP_WORDS[COMP_CWORD - 1]} == --form ]]; then
                choices="gtk qt trigger keysym"
            else
                choices="--display --json --form --help"
            fi
            ;;
        panzoom) choices="set clear reset" ;;
        "panzoom set") choices="$roles --allow-no-ctrl-alt --allow-conflict --force --help" ;;
        "panzoom clear") choices="$roles --force --help" ;;
        "panzoom reset") choices="--help" ;;
        modeswitch) choices="add remove reset" ;;
        "modeswitch add") choices="--allow-no-ctrl-alt --allow-conflict --force --help" ;;
        "modeswitch remove" | "modeswitch reset") choices="--force --help" ;;
        language) choices="check build" ;;
        "language check")
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        "language build" | "language build "*)
            if [[ ${COMP_WORDS[COMP_CWORD - 1]} == --format ]]; then
                choices="ne pe"
            elif [[ $cur == -* ]]; then
                choices="-o --output --format --help"
            else
                COMPREPLY=($(compgen -f -- "$cur"))
                return
            fi
            ;;
        help) choices="show panzoom modeswitch text keys watch listen language" ;;
        "help panzoom") choices="set clear reset" ;;
        "help modeswitch") choices="add remove reset" ;;
        "help language") choices="check build" ;;
        *) return ;;
    esac
    COMPREPLY=($(compgen -W "$choices" -- "$cur"))
}
complete -F _varnelox varnelox
