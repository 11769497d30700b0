#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of wyndle-cli, run as bash runs it: each case types a
# command line and checks the words offered for its last word.
# Usage: tst_wyndle-cli.sh COMPLETION_FILE WYNDLE_CLI
set -u
# The completion asks the program for its charset names.
PATH=$(dirname "$2"):$PATH
bc=/usr/share/bash-completion/bash_completion
if [ ! -r "$bc" ]; then
  echo "skipped: bash-completion is not installed"
  exit 77
fi
# shellcheck source=/dev/null
source "$bc"
# shellcheck source=/dev/null
source "$1"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir notes
touch a.txt b.log

failed=0 passed=0
# expect "COMMAND LINE" "WORD..." : the offered words, sorted, must be these.
expect() {
  local line=$1 want=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _wyndle_cli wyndle-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's:/$::' | sort | paste -sd ' ')
  if [ "$got" = "$want" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: '$line' offered '$got', expected '$want'"
  fi
}

expect "wyndle-cli " "detect join"
expect "wyndle-cli j" "join"
expect "wyndle-cli --v" "--version"
expect "wyndle-cli join --mode " "auto plain"
expect "wyndle-cli join --charset UTF-" "UTF-16 UTF-16BE UTF-16LE UTF-7 UTF-8"
expect "wyndle-cli join --charset S" "SJIS Shift_JIS"
expect "wyndle-cli join --charset shift" "Shift_JIS"
expect "wyndle-cli join --charset utf-1" "UTF-16 UTF-16BE UTF-16LE"
expect "wyndle-cli join --from sj" "SJIS"
expect "wyndle-cli join --from utf16" "UTF16BE"
expect "wyndle-cli join -" "$(printf '%s\n' --charset --detect --files-from --final-newline --from --headings \
  --joint --joint-file --json --list --mode --newline --no-bom --null --output --quiet --report \
  --skip-missing --sort --strict --sync --toc --toc-path --toc-style --help -- -0 -h -o -q | sort | paste -sd ' ')"
expect "wyndle-cli detect -" "-- --help --json --null -h -z"
expect "wyndle-cli --ch" "--charsets"
expect "wyndle-cli join --to" "--toc --toc-path --toc-style"
expect "wyndle-cli join --toc-style " "grep tag"
expect "wyndle-cli join --toc-path " "full name"
expect "wyndle-cli join --newline " "cr crlf keep lf"
expect "wyndle-cli join --newline c" "cr crlf"
expect "wyndle-cli join --sort " "natural"
expect "wyndle-cli join --fi" "--files-from --final-newline"
expect "wyndle-cli join --jo" "--joint --joint-file"
expect "wyndle-cli join --fil" "--files-from"
expect "wyndle-cli join --f" "--files-from --final-newline --from"
expect "wyndle-cli join --from " "CP932 EUC EUC-JP ISO-2022-JP JIS MS932 SJIS Shift_JIS UNICODE UTF-16 UTF-16BE UTF-16LE UTF-7 UTF-8 UTF16BE UTF7 UTF8 Windows-31J"
expect "wyndle-cli join --from UTF1" "UTF16BE"
expect "wyndle-cli join --l" "--list"
expect "wyndle-cli join --list " "- a.txt b.log notes"
expect "wyndle-cli join --r" "--report"
expect "wyndle-cli join --j" "--joint --joint-file --json"
expect "wyndle-cli detect --j" "--json"
expect "wyndle-cli join --n" "--newline --no-bom --null"
expect "wyndle-cli join --nu" "--null"
expect "wyndle-cli join --q" "--quiet"
expect "wyndle-cli join -o " "- a.txt b.log notes"
expect "wyndle-cli join --mode auto -o out.txt " "a.txt b.log notes"
expect "wyndle-cli join --joint " ""
expect "wyndle-cli join -- --" ""
expect "wyndle-cli detect " "a.txt b.log notes"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
