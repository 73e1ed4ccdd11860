#!/usr/bin/env bash
# Installs symlist from a build directory into a staging directory and builds
# its .deb, then checks what each holds: the files are where a Debian user
# looks for them, the manual page renders without warnings, the completion
# completes, and the installed binary runs.
#
#   tests/install_check.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/symlist-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "install check: $*"; exit 1; }

# From source, with CMake, into a staging directory.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
stage=$work/stage/usr
for file in bin/symlist share/man/man1/symlist.1 \
    share/bash-completion/completions/symlist share/doc/symlist/README.md \
    share/doc/symlist/watchlist.txt share/doc/symlist/portfolio.txt; do
  [ -f "$stage/$file" ] || fail "missing $file"
done

# The Debian package is built meanwhile, since dpkg-shlibdeps takes its time.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" \
  >"$work/cpack.log" 2>&1) &
cpack=$!

# The manual page renders cleanly with both formatters.
mandoc -T lint "$stage/share/man/man1/symlist.1" || fail "mandoc lint warnings"
warnings=$(groff -ww -man -z "$stage/share/man/man1/symlist.1" 2>&1)
[ -z "$warnings" ] || fail "groff warnings: $warnings"
# (Outputs are captured before they are searched: with pipefail, a grep -q
# that stops reading early would fail the writer with SIGPIPE.)
page=$(mandoc -T ascii "$stage/share/man/man1/symlist.1" | sed 's/.\x08//g')
grep -q 'EXIT STATUS' <<<"$page" || fail "manual page does not render"

# The completion offers the options that the binary's help text lists, every
# listing among them, file names after -o and --diff, and the values of
# --types, --columns, --rewrite and --format that the help text lists, each
# of them.
completions=$(cd "$source_dir/examples" && bash -c '
  source "$1"
  COMP_WORDS=("$2" --all); COMP_CWORD=1; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --a); COMP_CWORD=1; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --ex); COMP_CWORD=1; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" -o wat); COMP_CWORD=2; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --v); COMP_CWORD=1; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --diff port); COMP_CWORD=2; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --types common,w); COMP_CWORD=2; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --rewrite n); COMP_CWORD=2; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --types fund,m); COMP_CWORD=2; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --columns symbol,fu); COMP_CWORD=2; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --fu); COMP_CWORD=1; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --ot); COMP_CWORD=1; _symlist; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$2" --co); COMP_CWORD=1; _symlist; echo "${COMPREPLY[*]}"
  for option in --types --rewrite --format --columns; do
    COMP_WORDS=("$2" $option ""); COMP_CWORD=2; _symlist; echo "${COMPREPLY[*]}"
  done
' _ "$stage/share/bash-completion/completions/symlist" "$stage/bin/symlist")
[ "$completions" = $'--all --allowdupes\n--amex --arca --all --allowdupes\n--excludeetfs\nwatchlist.txt\n--version\nportfolio.txt\ncommon,warrant\nnone nasdaq\nfund,money-market\nsymbol,fund_family\n--funds\n--otc\n--columns\ncommon preferred warrant right unit note etf fund money-market uit other\ndash none cqs nasdaq yahoo\nspaces lines csv json\nsymbol name exchange type source etf market_category financial_status round_lot listing_symbol cqs_symbol nasdaq_symbol fund_family cik issuer' ] ||
  fail "completion gave: $completions"

# The staged binary runs.
help=$("$stage/bin/symlist" -?)
grep -q -- '--notransform' <<<"$help" || fail "staged binary's help"

# The Debian package.
wait "$cpack" || { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$work/deb/symlist_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work/deb")"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/symlist ./usr/share/man/man1/symlist.1 \
    ./usr/share/bash-completion/completions/symlist ./usr/share/doc/symlist/README.md; do
  grep -q " $file\$" <<<"$contents" || fail "package lacks $file"
done
info=$(dpkg-deb -f "$deb" Package Version Section Maintainer Depends)
grep -q '^Section: utils$' <<<"$info" || fail "section: $info"
grep -q '^Maintainer: .' <<<"$info" || fail "maintainer: $info"
grep -q '^Depends: .*libcurl4' <<<"$info" || fail "depends: $info"
grep -q '^Depends: .*libboost-program-options' <<<"$info" || fail "depends: $info"
dpkg-deb -x "$deb" "$work/root"
help=$("$work/root/usr/bin/symlist" -?)
grep -q -- '--notransform' <<<"$help" || fail "packaged binary's help"
echo "install check: staged install and $(basename "$deb") are complete"
echo "$info"
