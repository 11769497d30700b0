#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds judge_figures against the core in BUILD (default build) and runs it
# on a manifest made by make_judge_corpus.py.
#   tools/judge_figures.sh [MANIFEST] [--by-variant] [--list]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
manifest=${1:-$build/judge-corpus/manifest.tsv}
[ $# -gt 0 ] && shift
cmake --build "$build" --target wyndle_encoding wyndle_support >/dev/null
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -I"$root/src" -I"$build/generated" $(pkg-config --cflags Qt6Core) \
  "$root/tools/judge_figures.cpp" "$build/src/encoding/libwyndle_encoding.a" "$build/src/support/libwyndle_support.a" \
  $(pkg-config --libs Qt6Core icu-i18n icu-uc) -o "$build/judge_figures"
exec "$build/judge_figures" "$manifest" "$@"
