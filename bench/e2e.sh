#!/usr/bin/env bash
# End-to-end benchmark of symlist on the workload "big" at 1/4, 1/2 and full
# size: the three listings served from a loopback HTTP server, and a symbols
# file. For each size it runs, in turn, the I/O limit (the three listings
# fetched with curl to /dev/null, then the symbols file read with cat) and
# `symlist -nqa -o out.txt big.txt`, RUNS times each, and prints the medians
# of their wall times, symlist's median CPU time (user + sys) and largest
# peak memory, and the median of the pairs' ratios. Then it times symlist on
# symbols crafted to collide under a mixing hash against random symbols of
# the same size, from a file and from a listing, and prints the SHA-256 of
# the full-size output for the default run, -d, -t and -dt, so that two
# builds can be compared byte for byte; and each output format against the
# plain one, on the full-size workload, on a symbol directory of its size,
# on the symbol directory snapshot, and the mutual fund list's cost; and
# the SEC's columns (cik, issuer) and --otc, with the SEC's ticker file
# served beside the listings.
# It prints figures and never fails on a timing.
#
#   bench/e2e.sh [SCALE...]      (default: 0.25 0.5 1; RUNS=9 by default)
#
# With SYMLIST_BENCH_BASELINE=PATH, the symlist binary at PATH (another
# build, an earlier commit's) runs in turn with this one at each size, and
# its row follows, labelled "base".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYMLIST_BENCH_BUILD:-$root/build-bench}
runs=${RUNS:-9}
# Another build's binary, run in turn with this one at each size.
baseline=${SYMLIST_BENCH_BASELINE:-}
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(0.25 0.5 1)

"$root/scripts/install-deps" --all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DSYMLIST_BENCHMARKS=ON -DSYMLIST_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

work=$(mktemp -d /tmp/symlist-bench-XXXXXX)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

paths=("//asp/symbols.asp?exchange=Q&start=0" "//asp/symbols.asp?exchange=1&start=0"
       "//asp/symbols.asp?exchange=N&start=0")

# Starts the listing server on the listings in $1; sets $server and $url.
serve() {
  rm -f "$1/url"  # a server's URL, written once it listens
  "$build/symlist_listing_server" "$1" 900 >"$1/url.new" &
  server=$!
  until [ -s "$1/url.new" ]; do sleep 0.1; done
  mv "$1/url.new" "$1/url"
  url=$(cat "$1/url")
}

stop() {
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
}

# The I/O limit: the listings of $url at "${paths[@]}" fetched with curl to
# /dev/null, then the symbols file $1 read.
io_limit='file=$1; shift
  for path in "$@"; do curl -sf -o /dev/null "$url$path"; done
  cat "$file" >/dev/null'

# Runs "$@" under /usr/bin/time; appends "wall user sys peakKiB faults" to
# $record, the wall time to the microsecond (time's own has centiseconds).
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%U %S %M %R' -o "$work/time" "$@" >/dev/null
  end=$(date +%s%N)
  local us=$(((end - start) / 1000))
  printf '%d.%06d %s\n' $((us / 1000000)) $((us % 1000000)) \
    "$(cat "$work/time")" >>"$record"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Prints the row of the runs recorded in $1 against the I/O limit's in $2.
row() {  # RECORD IO-RECORD LABEL
  local wall cpu peak ratio faults
  wall=$(awk '{ print $1 }' "$1" | median)
  cpu=$(awk '{ print $2 + $3 }' "$1" | median)
  peak=$(awk '{ print $4 }' "$1" | sort -g | tail -n 1)
  ratio=$(paste "$1" "$2" | awk '{ print $1 / $6 }' | median)
  faults=$(awk '{ print $5 }' "$1" | median)
  printf '%-10s %9.1f %9.3f %11.3f %8.2f %11.3f %9.1f %9d\n' "$3" \
    "$(echo "$bytes / 1000000" | bc -l)" "$(awk '{ print $1 }' "$2" | median)" \
    "$wall" "$ratio" "$cpu" "$(echo "$peak / 1024" | bc -l)" "$faults"
}

printf '%-10s %9s %9s %11s %8s %11s %9s %9s\n' scale "input MB" "I/O s" \
  "symlist s" ratio "CPU s" "peak MB" faults
for scale in "${scales[@]}"; do
  dir=$work/$scale
  mkdir -p "$dir"
  "$build/symlist_bench_generate" "$dir" "$scale" >/dev/null
  bytes=$(cat "$dir"/*.txt | wc -c)
  serve "$dir"
  export url
  : >"$dir/io" && : >"$dir/symlist" && : >"$dir/baseline"
  for _ in $(seq "$runs"); do
    record=$dir/io timed bash -c "$io_limit" _ "$dir/big.txt" "${paths[@]}"
    record=$dir/symlist timed env SYMLIST_LISTING_HOST="$url" \
      bash -c "cd '$dir' && exec '$build/symlist' -nqa -o out.txt big.txt"
    if [ -n "$baseline" ]; then
      record=$dir/baseline timed env SYMLIST_LISTING_HOST="$url" \
        bash -c "cd '$dir' && exec '$baseline' -nqa -o base.txt big.txt"
    fi
  done
  row "$dir/symlist" "$dir/io" "$scale"
  if [ -n "$baseline" ]; then
    row "$dir/baseline" "$dir/io" "$scale base"
    cmp -s "$dir/out.txt" "$dir/base.txt" || echo "$scale: the baseline's output differs"
  fi
  if [ "$scale" = 1 ]; then
    for flags in "" -d -t -dt; do
      (cd "$dir" && SYMLIST_LISTING_HOST=$url "$build/symlist" -nqa $flags \
        -o "out$flags.txt" big.txt >/dev/null)
      printf 'output of -nqa%s: %s\n' "${flags:+ $flags}" \
        "$(sha256sum <"$dir/out$flags.txt" | cut -c1-16)"
    done
  fi
  stop
done
echo "(medians of $runs runs taken in turn; ratio = symlist / I/O limit, the median"
echo " of the pairs' ratios; CPU = user + sys; peak = the largest resident set;"
echo " faults = minor page faults)"

# Variants of a run against its first, taken in turn: each format on the
# full-size workload (listing host); each format and every column on a
# symbol directory of the same size (symlist_bench_generate DIR directory
# 1: 3 million rows); each format on the symbol directory snapshot in
# tests/data (all six exchanges); and the snapshot of 2022 with its mutual
# fund list and without. ratio = the variant's median wall time / the
# first's.
variants() {  # NAME DIR ENV-SETTING SYMLIST-ARGS -- LABEL=ARGS...
  local name=$1 dir=$2 setting=$3 args=() labels=() i
  shift 3
  while [ "$1" != -- ]; do args+=("$1"); shift; done
  shift
  for i in "$@"; do labels+=("${i%%=*}"); done
  for i in "${!labels[@]}"; do : >"$dir/variant$i"; done
  for _ in $(seq "$runs"); do
    for i in "${!labels[@]}"; do
      local extra=${@:i+1:1}
      extra=${extra#*=}
      record=$dir/variant$i timed env "$setting" bash -c \
        "cd '$dir' && exec '$build/symlist' ${args[*]} $extra -o out.$i"
    done
  done
  local first
  first=$(awk '{ print $1 }' "$dir/variant0" | median)
  for i in "${!labels[@]}"; do
    local wall
    wall=$(awk '{ print $1 }' "$dir/variant$i" | median)
    printf '%-10s %-14s %9.3f %8.2f %9.3f %9.1f %9.1f\n' "$name" \
      "${labels[$i]}" "$wall" "$(echo "$wall / $first" | bc -l)" \
      "$(awk '{ print $2 + $3 }' "$dir/variant$i" | median)" \
      "$(awk '{ print $4 }' "$dir/variant$i" | sort -g | tail -n 1 |
        awk '{ print $1 / 1024 }')" \
      "$(stat -c %s "$dir/out.$i" | awk '{ print $1 / 1000000 }')"
  done
}
all_columns=symbol,name,exchange,type,source,etf,market_category
all_columns+=,financial_status,round_lot,listing_symbol,cqs_symbol
all_columns+=,nasdaq_symbol,fund_family
# The default csv's columns and the SEC's two, joined on the SEC's ticker
# file of 16 February 2025, served beside the listings.
sec_columns=symbol,name,exchange,type,source,cik,issuer
sec_file=$root/tests/data/sec/company_tickers_exchange-2025-02-16.json
export SYMLIST_SEC_CONTACT="symlist bench bench@example.invalid"
echo
printf '%-10s %-14s %9s %8s %9s %9s %9s\n' workload variant "wall s" ratio \
  "CPU s" "peak MB" "out MB"
if [ -d "$work/1" ]; then
  cp "$sec_file" "$work/1/company_tickers_exchange.json"
  serve "$work/1"
  export SYMLIST_SEC_TICKERS=$url/files/company_tickers_exchange.json
  variants big "$work/1" "SYMLIST_LISTING_HOST=$url" -nqa big.txt -- \
    spaces= csv="--format csv" json="--format json" \
    csv-all="--format csv --columns $all_columns" \
    csv-sec="--format csv --columns $sec_columns"
  stop
fi
dir=$work/directory
mkdir -p "$dir"
"$build/symlist_bench_generate" "$dir" directory 1 >/dev/null
serve "$dir"
variants directory "$dir" "SYMLIST_SYMBOL_DIRECTORY=$url/SymDir" \
  -nqa --arca --cboe --iex -- spaces= csv="--format csv" \
  csv-all="--format csv --columns $all_columns" \
  json-all="--format json --columns $all_columns"
stop
rm -rf "$dir"
dir=$work/snapshot
mkdir -p "$dir"
cp "$root"/tests/data/symdir-2025-07-21/*listed.txt "$dir"
cp "$sec_file" "$dir/company_tickers_exchange.json"
serve "$dir"
export SYMLIST_SEC_TICKERS=$url/files/company_tickers_exchange.json
variants snapshot "$dir" "SYMLIST_SYMBOL_DIRECTORY=$url/SymDir" \
  -nqa --arca --cboe --iex -- spaces= csv="--format csv" json="--format json" \
  csv-sec="--format csv --columns $sec_columns" --otc=--otc
stop
dir=$work/funds
mkdir -p "$dir"
cp "$root"/tests/data/symdir-2022-06-02/*.txt "$dir"
serve "$dir"
variants 2022 "$dir" "SYMLIST_SYMBOL_DIRECTORY=$url/SymDir" \
  -nqa --arca --cboe --iex -- spaces= --funds=--funds \
  csv-all="--format csv --columns $all_columns" \
  csv-all-funds="--funds --format csv --columns $all_columns"
stop

# Symbols crafted to collide under a mixing hash against random ones: 32,768
# symbols of 240 bytes, as a symbols file and as a listing.
dir=$work/crafted
mkdir -p "$dir"
"$build/symlist_bench_generate" "$dir" crafted >/dev/null
serve "$dir"
echo
printf '%-24s %11s %11s %8s\n' "32,768 x 240 bytes" "random s" "crafted s" ratio
for source in file listing; do
  : >"$dir/random" && : >"$dir/crafted"
  for _ in $(seq "$runs"); do
    for kind in random crafted; do
      if [ "$source" = file ]; then
        record=$dir/$kind timed bash -c "cd '$dir' && exec '$build/symlist' -o out.txt $kind.txt"
      else
        # The random listing is served as NASDAQ's, the crafted one as AMEX's.
        option=-q
        [ "$kind" = crafted ] && option=-a
        record=$dir/$kind timed env SYMLIST_LISTING_HOST="$url" \
          bash -c "cd '$dir' && exec '$build/symlist' $option -o out.txt"
      fi
    done
  done
  random=$(awk '{ print $1 }' "$dir/random" | median)
  crafted=$(awk '{ print $1 }' "$dir/crafted" | median)
  printf '%-24s %11.3f %11.3f %8.2f\n' "from a $source" "$random" "$crafted" \
    "$(echo "$crafted / $random" | bc -l)"
done
stop
