#!/usr/bin/env bash
# The bash completions load in a plain bash and complete what the programs'
# help offers: every subcommand, every option.
#   completion_test.sh AUTOCUTCTL AUTOCUTCTL_COMPLETION AUTOCUT_SIM AUTOCUT_SIM_COMPLETION
set -uo pipefail
ctl="$1"
ctl_completion="$2"
sim="$3"
sim_completion="$4"
failed=0

fail() {
  echo "FAILED: $*"
  failed=1
}

# The options a help screen lists under its Options headings.
help_options() {
  "$@" --help | awk '/^(Global o|O)ptions/ { on = 1; next } /^$/ { on = 0 } on' |
    grep -oE '^ +(-[a-z],)?--?[a-z][a-z0-9-]*' | tr ',' '\n' | tr -d ' ' | sort -u
}

# What bash offers for a command line typed up to its end.
offers() {
  local completion="$1" line="$2"
  bash --norc --noprofile -c '
    source "$1" || exit 1
    COMP_LINE=$2
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    function=$(complete -p "${COMP_WORDS[0]}" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    [ -n "$function" ] || exit 1
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$line"
}

expect_offer() {
  local completion="$1" line="$2" word="$3" offered
  # Caught whole first: grep -q would stop reading, and pipefail would count that.
  offered=$(offers "$completion" "$line")
  grep -qxF -- "$word" <<<"$offered" || fail "'$line' does not offer $word: $(tr '\n' ' ' <<<"$offered")"
}

bash --norc --noprofile -c 'source "$1" && complete -p autocutctl' _ "$ctl_completion" >/dev/null ||
  fail "the completion of autocutctl does not load"

subcommands=$("$ctl" --help | awk '/^Subcommands:/ { on = 1; next } /^$/ { on = 0 } on { print $1 }')
[ -n "$subcommands" ] || fail "no subcommands in autocutctl --help"
for sub in $subcommands; do
  expect_offer "$ctl_completion" "autocutctl " "$sub"
  expect_offer "$ctl_completion" "autocutctl --port sim ${sub:0:2}" "$sub"
  for option in $(help_options "$ctl" "$sub" | grep -- '^--'); do
    expect_offer "$ctl_completion" "autocutctl $sub -" "$option"
  done
done
for option in $(help_options "$ctl"); do
  expect_offer "$ctl_completion" "autocutctl -" "$option"
done
expect_offer "$ctl_completion" "autocutctl --port s" "serial:"
expect_offer "$ctl_completion" "autocutctl show --port " "tcp://"
expect_offer "$ctl_completion" "autocutctl set-logo --top-align c" "centre"
expect_offer "$ctl_completion" "autocutctl clear-logo b" "both"
expect_offer "$ctl_completion" "autocutctl set-logo --ext41 o" "off"
expect_offer "$ctl_completion" "autocutctl help set-l" "set-logo"
expect_offer "$ctl_completion" "autocutctl --lock-timeout 6" "60s"

for option in $(help_options "$sim"); do
  expect_offer "$sim_completion" "autocut-sim -" "$option"
done

[ "$failed" -eq 0 ] && echo "the completions load and offer every subcommand and option"
exit "$failed"
