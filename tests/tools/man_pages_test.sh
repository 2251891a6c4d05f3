#!/usr/bin/env bash
# The manual pages render without a warning, and each lists every
# subcommand, option and address form that its program's help offers.
#   man_pages_test.sh AUTOCUTCTL AUTOCUT_SIM MAN_DIR
set -uo pipefail
ctl="$1"
sim="$2"
man_dir="$3"
failed=0

fail() {
  echo "FAILED: $*"
  failed=1
}

rendered() {
  MANWIDTH=80 man -l "$man_dir/$1" 2>/dev/null
}

for page in autocutctl.1 autocut-sim.1; do
  [ -s "$man_dir/$page" ] || { fail "$page was not built"; continue; }
  warnings=$(MANWIDTH=80 man --warnings -l "$man_dir/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
done

# The words a help screen offers: options, and the subcommands and address
# forms listed under their headings.
help_words() {
  "$@" --help | awk '/^(Global o|O)ptions/ { on = 1; next } /^$/ { on = 0 } on' |
    grep -oE '^ +(-[a-z],)?--?[a-z][a-z0-9-]*' | tr ',' '\n' | tr -d ' ' | sort -u
  "$@" --help | awk '/^Subcommands:/ { on = 1; next } /^$/ { on = 0 } on { print $1 }'
  "$@" --help | awk '/^Addresses:/ { on = 1; next } /^$/ { on = 0 } on && /^  [^ ]/ { print $1 }'
}

check_page() {
  local page="$1"
  shift
  local text word
  text=$(rendered "$page")
  while read -r word; do
    [ -n "$word" ] || continue
    grep -qF -- "$word" <<<"$text" || fail "$page does not mention $word"
  done < <(help_words "$@")
}

check_page autocutctl.1 "$ctl"
for sub in $("$ctl" --help | awk '/^Subcommands:/ { on = 1; next } /^$/ { on = 0 } on { print $1 }'); do
  check_page autocutctl.1 "$ctl" "$sub"
done
check_page autocut-sim.1 "$sim"

text=$(rendered autocutctl.1)
for code in 0 1 2 3 4; do
  grep -qE "^ +$code\$" <<<"$text" || fail "autocutctl.1 does not explain exit code $code"
done
for variable in AUTOCUT_PORT AUTOCUT_LIBRARY; do
  grep -qF "$variable" <<<"$text" || fail "autocutctl.1 does not explain $variable"
done
json=$(awk '/^JSON OUTPUT/ { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$text")
for key in schema port name result code message detail value top bottom extended30 extended43 configuration \
           differs changes plan unit outcome unmet cleared atRisk mayBeInSettingMode summary; do
  grep -qw -- "$key" <<<"$json" || fail "autocutctl.1 does not list the JSON key $key"
done

[ "$failed" -eq 0 ] && echo "the manual pages render and cover their programs' help"
exit "$failed"
