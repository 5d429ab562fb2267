# fish completion for varnelox. The command itself says what may come next
# ("varnelox __complete WORD..."): commands, options, the roles in any case,
# key names after "+", stored hotkeys, languages. The words are handed over
# as arguments and the answers read as lines; nothing is evaluated.
function __varnelox_complete
    set -l words (commandline -opc) (commandline -ct)
    set -l lines (command varnelox __complete $words[2..-1] 2>/dev/null)
    switch "$lines[1]"
        case files dirs
            __fish_complete_path (commandline -ct)
        case words nospace
            printf '%s\n' $lines[2..-1]
    end
end
complete -c varnelox -f -a '(__varnelox_complete)'
