#!/usr/bin/env bash
# End-to-end benchmark of symlist on the workload "big" at 1/4, 1/2 and full
# size: the three listings served from a loopback HTTP server, and a symbols
# file. For each size it prints symlist's wall time and peak memory beside the
# I/O limit measured in the same run (the three listings fetched with curl to
# /dev/null plus the symbols file copied to /dev/null). It prints figures and
# never fails on a timing.
#
#   bench/e2e.sh [SCALE...]      (default: 0.25 0.5 1)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SYMLIST_BENCH_BUILD:-$root/build-bench}
scales=("$@")
[ ${#scales[@]} -gt 0 ] || scales=(0.25 0.5 1)

"$root/scripts/install-deps"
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
runs=3

# Seconds as a decimal, from a command's wall time.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

io_limit() {
  local url=$1 dir=$2 path
  for path in "${paths[@]}"; do
    curl -sf -o /dev/null "$url$path"
  done
  cat "$dir/big.txt" >/dev/null
}

min() { printf '%s\n' "$@" | sort -g | sed -n 1p; }

printf '%-6s %10s %10s %12s %10s %8s\n' scale "input MB" "I/O s" "symlist s" "peak MB" "ratio"
for scale in "${scales[@]}"; do
  dir=$work/$scale
  mkdir -p "$dir"
  "$build/symlist_bench_generate" "$dir" "$scale" >/dev/null
  bytes=$(cat "$dir"/*.txt | wc -c)
  "$build/symlist_listing_server" "$dir" 900 >"$dir/url" &
  server=$!
  until [ -s "$dir/url" ]; do sleep 0.1; done
  url=$(cat "$dir/url")

  io=() wall=() rss=()
  for _ in $(seq $runs); do
    io+=("$(seconds io_limit "$url" "$dir")")
    (cd "$dir" && SYMLIST_LISTING_HOST=$url /usr/bin/time -f '%e %M' -o "$dir/time" \
      "$build/symlist" -nqa -o out.txt big.txt >/dev/null)
    read -r w r <"$dir/time"
    wall+=("$w") rss+=("$r")
  done
  io_best=$(min "${io[@]}")
  wall_best=$(min "${wall[@]}")
  rss_max=$(printf '%s\n' "${rss[@]}" | sort -g | tail -n 1)
  printf '%-6s %10.1f %10.3f %12.3f %10.1f %8.2f\n' "$scale" \
    "$(echo "$bytes / 1000000" | bc -l)" "$io_best" "$wall_best" \
    "$(echo "$rss_max / 1024" | bc -l)" "$(echo "$wall_best / $io_best" | bc -l)"
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
done
echo "(best of $runs runs for times, largest of $runs for peak memory; ratio = symlist / I/O limit)"
