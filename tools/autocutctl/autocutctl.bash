# bash completion for autocutctl                           -*- shell-script -*-
# Installed as share/bash-completion/completions/autocutctl; needs bash
# alone, not the bash-completion package.

# Offers the words of $2 (a line each) that start with $1. Bash splits the
# command line at ':' too, so what it already took of $1 up to its last ':'
# is cut from each offer.
_autocutctl_offer() {
    local cur=$1 IFS=$'\n' i
    COMPREPLY=($(compgen -W "$2" -- "$cur"))
    if [[ $cur == *:* && $COMP_WORDBREAKS == *:* ]]; then
        local taken=${cur%"${cur##*:}"}
        for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=${COMPREPLY[i]#"$taken"}; done
    fi
}

_autocutctl() {
    local subcommands="show top bottom get diff apply set-cut disable set-logo clear-logo discover serve help"
    local global="--port -p --ports-file --limit -l --json --timeout --lock-timeout --jobs -j --quiet -q --trace -v --version --help -h"
    # The words up to the cursor, split at spaces alone: "serial:/dev/tty" is one.
    local line=${COMP_LINE:0:COMP_POINT} cur="" prev sub="" i
    local -a words
    read -r -a words <<<"$line"
    if [[ $line != *[[:space:]] && ${#words[@]} -gt 1 ]]; then
        cur=${words[-1]}
        unset 'words[-1]'
    fi
    prev=${words[-1]}

    # The subcommand given so far: the first word that is one, skipping
    # options and their values.
    for ((i = 1; i < ${#words[@]}; i++)); do
        case ${words[i]} in
            --port | -p | --ports-file | --limit | -l | --timeout | --lock-timeout | --jobs | -j | -o | --output | \
                --output-dir | --from-dir | --suffix | -S) ((i++)) ;;
            --network | --kind | --connect-timeout) ((i++)) ;;
            *) [[ " $subcommands " == *" ${words[i]} "* ]] && sub=${words[i]} && break ;;
        esac
    done

    case $prev in
        --port | -p)
            case $cur in
                serial:* | usb:* | sim:*)
                    local scheme=${cur%%:*}
                    _autocutctl_offer "$cur" "$(compgen -f -- "${cur#*:}" | sed "s|^|$scheme:|")"
                    ;;
                *) _autocutctl_offer "$cur" $'tcp://\nserial:\nusb:\nsim\nsim:' ;;
            esac
            compopt -o nospace 2>/dev/null
            return 0
            ;;
        --ports-file | -o | --output) _autocutctl_offer "$cur" "$(compgen -f -- "$cur")"; return 0 ;;
        --output-dir | --from-dir) _autocutctl_offer "$cur" "$(compgen -d -- "$cur")"; return 0 ;;
        --limit | -l | --suffix | -S) return 0 ;;
        # The document, unless an option is begun.
        diff | apply) [[ $cur != -* ]] && _autocutctl_offer "$cur" "$(compgen -f -- "$cur")" && return 0 ;;
        --timeout) _autocutctl_offer "$cur" $'500ms\n1s\n3s\n10s'; return 0 ;;
        --connect-timeout) _autocutctl_offer "$cur" $'200ms\n500ms\n1s\n3s'; return 0 ;;
        --kind) _autocutctl_offer "$cur" $'usb\nserial\ntcp'; return 0 ;;
        # An IPv4 range: nothing to offer but its form.
        --network) return 0 ;;
        --lock-timeout) _autocutctl_offer "$cur" $'0\n1s\n10s\n60s'; return 0 ;;
        --listen) _autocutctl_offer "$cur" $'127.0.0.1:8631\n127.0.0.1:0'; return 0 ;;
        --jobs | -j) _autocutctl_offer "$cur" $'1\n2\n4\n8\n16\n64'; return 0 ;;
        --top-align | --bottom-align) _autocutctl_offer "$cur" $'left\ncentre\nright'; return 0 ;;
        --ext30 | --ext40 | --ext41 | --ext42 | --ext43) _autocutctl_offer "$cur" $'on\noff'; return 0 ;;
        --top | --bottom) _autocutctl_offer "$cur" "none"; return 0 ;;
        --top-lines | set-cut) [[ $cur != -* ]] && return 0 ;;
    esac

    local options=$global
    case $sub in
        "")
            [[ $cur != -* ]] && _autocutctl_offer "$cur" "${subcommands// /$'\n'}" && return 0
            ;;
        get) options+=" -o --output --output-dir --backup --suffix -S" ;;
        discover) options+=" --network --large-range --connect-timeout --kind --probe -o --output" ;;
        diff) options+=" --from-dir" ;;
        apply) options+=" --from-dir --dry-run" ;;
        set-cut | disable) options+=" --dry-run" ;;
        set-logo) options+=" --dry-run --top --top-align --top-lines --bottom --bottom-align --ext30 --ext40 --ext41 --ext42 --ext43" ;;
        clear-logo)
            [[ $cur != -* ]] && _autocutctl_offer "$cur" $'top\nbottom\nboth' && return 0
            options+=" --dry-run"
            ;;
        serve) options+=" --listen --open" ;;
        # The subcommand whose help to print, once.
        help) [[ $cur != -* && $prev == help ]] && _autocutctl_offer "$cur" "${subcommands// /$'\n'}" && return 0 ;;
    esac
    [[ $cur == -* ]] && _autocutctl_offer "$cur" "${options// /$'\n'}"
    return 0
}

complete -F _autocutctl autocutctl
