#!/usr/bin/env bash
# Runs symlist under valgrind's leak checker twice against a loopback listing
# server: a normal run that downloads all three listings, and a run whose NYSE
# download fails. Either run with a memory error or a leak fails the check.
#
#   tests/valgrind_check.sh SYMLIST_BINARY LISTING_SERVER_BINARY
set -euo pipefail
symlist=$1
server_binary=$2
work=$(mktemp -d /tmp/symlist-valgrind-XXXXXX)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

listing() {
  printf '"Name","Symbol"\r\n"x","y"\r\n'
  for symbol in "$@"; do printf '"%s Inc.","%s","1.0"\r\n' "$symbol" "$symbol"; done
}
mkdir "$work/listings"
listing AAPL MSFT 'BRK/B' >"$work/listings/nasdaq.txt"
listing GLD 'SPY^C' >"$work/listings/amex.txt"
# No nyse.txt: the server answers that request with a 404.
printf 'msft IBM\r\nZZZ\r\n' >"$work/mine.txt"

"$server_binary" "$work/listings" 300 >"$work/url" &
server=$!
until [ -s "$work/url" ]; do sleep 0.1; done
export SYMLIST_LISTING_HOST
SYMLIST_LISTING_HOST=$(cat "$work/url")

# Runs symlist under valgrind with the words after NAME and WANT_STATUS, and
# fails unless it ends with WANT_STATUS and valgrind reports nothing.
check() {
  local name=$1 want_status=$2
  shift 2
  local status=0 log=$work/$name.log
  (cd "$work" && valgrind --quiet --leak-check=full --error-exitcode=99 \
      --log-file="$log.valgrind" "$symlist" "$@" >"$log.stdout" 2>&1) ||
    status=$?
  if [ "$status" -ne "$want_status" ] || [ -s "$log.valgrind" ]; then
    echo "valgrind check '$name' failed: status $status, wanted $want_status"
    cat "$log.valgrind" "$log.stdout"
    return 1
  fi
  echo "valgrind check '$name': clean, status $status"
}

# The two runs side by side: valgrind takes its time to start.
check download 0 -qa -o out.txt mine.txt &
download=$!
check failed 1 -nqa -o out2.txt mine.txt &
failed=$!
status=0
wait "$download" || status=1
wait "$failed" || status=1
exit "$status"
