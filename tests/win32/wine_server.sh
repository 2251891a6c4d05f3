#!/usr/bin/env bash
# Starts the Wine prefix of a test run and one wineserver that stays for the
# whole run (start), or stops that server (stop). The server and the prefix's
# services outlive this test: they get none of its descriptors, so that ctest
# sees it end.
set -euo pipefail
case "${1:-}" in
  start)
    wine="$2"
    # A server left by an earlier run (or an earlier repeat of this one) is
    # persistent: stop it, or the wait below would never end.
    wineserver -k 2> /dev/null || true
    "$wine" wineboot --init
    wineserver --wait
    for fd in /proc/$$/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] && eval "exec $fd>&-"
    done
    wineserver -p < /dev/null > /dev/null 2>&1
    # The prefix's services (started by the first program of a prefix) stay
    # as long as the server does: start them here, on nothing of the test's.
    "$wine" wineboot < /dev/null > /dev/null 2>&1
    ;;
  stop)
    wineserver -k 2> /dev/null || true
    ;;
  *)
    echo "usage: wine_server.sh start WINE | stop" >&2
    exit 2
    ;;
esac
