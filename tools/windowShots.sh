#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the Japanese and the English window for the README:
# docs/window-ja.png and docs/window-en.png, the built wyndle on an Xvfb
# display with openbox, the same three files in its list.
#   tools/windowShots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
home=/tmp/wyndle-shots # a fixed name: the list shows it
trap 'rm -rf "$home"' EXIT

shot() { # LANGUAGE OUTPUT
  rm -rf "$home"
  mkdir -p "$home/novel"
  cp "$build/bin/wyndle" "$home/"
  printf '[Wyndle]\r\nCode=1\r\nTag=1\r\n' >"$home/setting.ini"
  [ "$1" = en ] && printf 'Language=en\r\n' >>"$home/setting.ini"
  for n in 1 2 3; do printf 'Chapter %s\r\n' "$n" >"$home/novel/chapter$n.txt"; done
  xvfb-run -a -s "-screen 0 640x480x24" bash -c '
    set -e
    openbox >/dev/null 2>&1 &
    sleep 1
    cd "$1"
    XDG_CONFIG_HOME="$1/config" ./wyndle novel/ >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      win=$(xdotool search --onlyvisible --name "^Wyndle$" 2>/dev/null | head -1) && [ -n "$win" ] && break
      sleep 0.1
    done
    sleep 2 # the window takes its size once it is framed
    # Where the inside is on the screen (xdotool counts the frame in twice), and the frame around it.
    info=$(xwininfo -id "$win")
    X=$(sed -n "s/.*Absolute upper-left X: *//p" <<<"$info")
    Y=$(sed -n "s/.*Absolute upper-left Y: *//p" <<<"$info")
    WIDTH=$(sed -n "s/^ *Width: *//p" <<<"$info")
    HEIGHT=$(sed -n "s/^ *Height: *//p" <<<"$info")
    read -r l r t b < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g")
    xwd -root -silent >"$1/root.xwd"
    kill $pid
    python3 "$2" "$1/root.xwd" "$3" $((X - l)) $((Y - t)) $((WIDTH + l + r)) $((HEIGHT + t + b))
  ' _ "$home" "$root/tools/xwdToPng.py" "$2"
}

shot ja "$root/docs/window-ja.png"
shot en "$root/docs/window-en.png"
