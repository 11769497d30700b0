#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the table of contents in real editors: joins a few files with
# headings and a grep-style table that names the output by its full path,
# then, started in another folder, lets vim (`vim -q`, and `:cfile`) and
# Emacs' compilation mode jump to every table line. Each jump must land on
# that file's heading. Needs vim-nox and emacs-nox (installed with apt-get
# when missing, as ./test installs its packages).
# Usage: tools/tryTocEditors.sh [WYNDLE_CLI]   (default build/bin/wyndle-cli)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/common.sh
source "$root/tools/common.sh"
cli=${1:-$root/build/bin/wyndle-cli}
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 2; }
wyndle_ensure_packages vim-nox emacs-nox

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out" "$work/elsewhere"
# Shift_JIS, CR LF and LF files, one without a final break, natural order.
printf '\x91\xe6\x88\xea\x98\x62\r\n\x96\x7b\x95\xb6\r\n' >"$work/in/第1話.txt"
printf 'two\nlines\n' >"$work/in/第2話.txt"
printf 'no final break' >"$work/in/第10話.txt"
out=$work/out/all.txt
"$cli" join --mode auto --charset UTF-8 --no-bom --newline lf --final-newline --headings --toc \
  --toc-style grep --toc-path full --sort natural --joint $'----\n' -o "$out" "$work/in"
expected=$(printf '%s\n' 第1話 第2話 第10話 | while read -r n; do printf '%s\t■%s\n' "$out" "$n"; done)

echo "== the table"
head -n 4 "$out"

failed=0
check() { # NAME GOT
  if [ "$2" = "$expected" ]; then
    echo "$1: every jump lands on its heading"
  else
    echo "$1: FAILED; jumps landed on:" >&2
    printf '%s\n' "$2" >&2
    failed=1
  fi
}

# Each quickfix entry: the file and line vim opened, as "FILE<TAB>LINE".
vimJumps() { # how: -q or cfile
  local report=$work/vim.txt
  # Only the entries vim read as a location; the rest of the file is text.
  local visit='let qf = getqflist() | for i in range(len(qf)) | if qf[i].valid | exe "cc " . (i + 1) | '
  visit+='call writefile([expand("%:p") . "\t" . getline(".")], "'$report'", "a") | endif | endfor'
  rm -f "$report"
  (cd "$work/elsewhere" &&
    if [ "$1" = -q ]; then
      vim -N -u NONE -i NONE -n -es --cmd 'set encoding=utf-8' -q "$out" -c "$visit" -c 'qa!'
    else
      vim -N -u NONE -i NONE -n -es --cmd 'set encoding=utf-8' -c "cfile $out" -c "$visit" -c 'qa!'
    fi) </dev/null >/dev/null 2>&1 || true
  cat "$report" 2>/dev/null || true
}
check "vim -q" "$(vimJumps -q)"
check "vim :cfile" "$(vimJumps cfile)"

# Emacs: M-x compile with "cat" of the table, as a user would show it, from
# another folder; next-error then visits each line's file and line.
emacsJumps() {
  (cd "$work/elsewhere" && emacs --batch -Q --eval "
(progn
  (require 'compile)
  (prefer-coding-system 'utf-8)
  (let* ((table (compile \"head -n 3 $out\")) (lines nil))
    (while (process-live-p (get-buffer-process table))
      (accept-process-output nil 0.1))
    (condition-case nil
        (dotimes (i 10)
          (next-error 1 (= i 0))
          (with-current-buffer (window-buffer (selected-window))
            (push (concat (buffer-file-name) \"\t\"
                          (buffer-substring (line-beginning-position) (line-end-position)))
                  lines)))
      (error nil))
    (dolist (l (nreverse lines)) (princ (concat l \"\n\")))))" 2>/dev/null) | sed '/^$/d'
}
check "Emacs compilation-mode" "$(emacsJumps)"
exit "$failed"
