#!/bin/sh
# SPDX-License-Identifier: MIT
# The saved lists' MIME type as the desktop's database reads it: no error,
# *.wyndlelist and the list's first line both name it.
command -v update-mime-database >/dev/null || { echo "skipped: update-mime-database is not installed"; exit 77; }
set -e
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
mkdir "$d/packages"
cp "$1" "$d/packages/"
update-mime-database "$d" >"$d/log" 2>&1
if grep -qi "error\|warning\|unknown" "$d/log"; then cat "$d/log"; exit 1; fi
grep -q ':application/x-wyndle-list:\*\.wyndlelist' "$d/globs2"
grep -q 'application/x-wyndle-list' "$d/magic"
grep -q 'application/x-wyndle-list text/plain' "$d/subclasses"
echo ok
