#!/usr/bin/env bash
# Runs the README's "Using a mirror or a local copy" commands as they stand,
# but on a free port, with the built binary, and waiting for the server to
# listen rather than a second, in a folder of their own that sees the
# repository's tests/data, and checks that they give every exchange of the
# snapshot: 11,546 symbols.
#
#   tests/readme_mirror.sh SYMLIST_BINARY
set -euo pipefail
binary=$1
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/symlist-mirror-XXXXXX)
trap 'kill %1 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "readme mirror: $*"; exit 1; }

# The indented lines of the section, up to its next paragraph.
commands=$(awk '/^### Using a mirror or a local copy/ { on = 1; next }
                on && /^##/ { exit }
                on && /^    / { sub(/^    /, ""); print; block = 1; next }
                on && block && /^[^ ]/ { exit }' "$source_dir/README.md")
[ -n "$commands" ] || fail "no commands in the README"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
commands=${commands//8000/$port}
commands=${commands//build\/symlist/$binary}
listening="until (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; do sleep 0.05; done"
[[ $commands == *"sleep 1"* ]] || fail "the commands no longer wait for the server"
commands=${commands//sleep 1/$listening}
ln -s "$source_dir/tests" "$work/tests"
(cd "$work" && bash -c "set -e; $commands") >"$work/log" 2>&1 ||
  { cat "$work/log"; fail "the commands failed"; }
symbols=$(wc -w <"$work/all.txt")
[ "$symbols" -eq 11546 ] || fail "all.txt holds $symbols symbols, not 11546"
echo "readme mirror: $symbols symbols from the snapshot on 127.0.0.1:$port"
