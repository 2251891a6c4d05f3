# bash completion for autocut-sim                          -*- shell-script -*-
# Installed as share/bash-completion/completions/autocut-sim; needs bash alone.

_autocut_sim() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        --state) COMPREPLY=($(compgen -f -- "$cur")); return 0 ;;
        --listen) COMPREPLY=($(compgen -W "127.0.0.1:9100 127.0.0.1:0" -- "$cur")); return 0 ;;
        --baud) COMPREPLY=($(compgen -W "9600 19200 38400 115200" -- "$cur")); return 0 ;;
        --idle-timeout) COMPREPLY=($(compgen -W "1 10 60" -- "$cur")); return 0 ;;
        --setting-mode-timeout) COMPREPLY=($(compgen -W "1 5 30" -- "$cur")); return 0 ;;
        --lock-timeout) COMPREPLY=($(compgen -W "0 1s 10s 60s" -- "$cur")); return 0 ;;
        --faults) COMPREPLY=($(compgen -W "silent no-ack silent-after= junk= read-chunk= chunk=" -- "$cur")); return 0 ;;
    esac
    COMPREPLY=($(compgen -W "--listen --state --lock-timeout --faults --pty --baud --idle-timeout --setting-mode-timeout --verbose -v --version --help -h" -- "$cur"))
    return 0
}

complete -F _autocut_sim autocut-sim
