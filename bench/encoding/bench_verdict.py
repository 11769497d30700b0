#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times the verdict (detection, doubt, line breaks) of an already-built wyndle-cli.

Usage: bench/encoding/bench_verdict.py [WYNDLE_CLI] [--runs N] [--tmp DIR]
                                       [--cases one,many,best]

WYNDLE_CLI defaults to build/bin/wyndle-cli. In one run:

  one   a 16 MiB file of Japanese text in Shift_JIS, EUC-JP, UTF-8, UTF-16
        (with its mark) and UTF-7, and one of plain ASCII (C-like lines, no
        "+": the slowest, none of the 8-bit candidates is dropped):
        wyndle-cli detect --json FILE against
        decoding it once with iconv -f IN -t UTF-16LE FILE > /dev/null, both
        pinned to one core (taskset -c 0); goal: ratio <= 2.
  many  2,000 files of 64 KiB in those encodings: wyndle-cli detect --json
        FILES on every core against the same on one core (taskset -c 0);
        prints the speed-up and checks that both print the same lines.
  best  the matrix benchmark's inputs (16 files of 2 MiB in each input
        encoding) joined into UTF-8: join --detect best against the default
        join, on every core; goal: ratio <= 1.2.

Each pair runs N times (default 5), alternating which goes first; the
median ratio is printed (wyndle / anchor).
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_encoding import (MATRIX_IN, ROOT, encode, make_matrix_files, median_ratio, remove,  # noqa: E402
                            text_lines, timed)

# Label, Python codec, mark, iconv name.
INPUTS = [("Shift_JIS", "cp932", b"", "CP932"), ("EUC-JP", "euc_jp", b"", "EUC-JP"),
          ("UTF-8", "utf-8", b"", "UTF-8"), ("UTF-16", "utf-16-le", b"\xff\xfe", "UTF-16"),
          ("UTF-7", "utf-7", b"", "UTF-7")]
PIN = ["taskset", "-c", "0"]


def make_file(path, codec, mark, size, seed):
    # Whole lines, repeated up to about size bytes.
    rng = random.Random(seed)
    lines = text_lines(rng, 4000)
    per = len(encode("".join(lines), codec))
    if per > size:
        lines = lines[:max(1, len(lines) * size // per)]
    lines = "".join(lines)
    per = len(encode(lines, codec))
    with open(path, "wb") as f:
        f.write(mark + encode(lines * max(1, size // per), codec))


def run_one(cli, work, runs):
    print("one file of 16 MiB, one core: detect --json against iconv's decode")
    for label, codec, mark, iconv in INPUTS:
        path = os.path.join(work, f"one-{codec}.txt")
        make_file(path, codec, mark, 16 << 20, 3)
        w, a, r = median_ratio(label, runs, lambda: timed(PIN + [cli, "detect", "--json", path]),
                               lambda: timed(PIN + ["iconv", "-f", iconv, "-t", "UTF-16LE", path]))
        print(f"{label}: wyndle {w:.3f} s, iconv {a:.3f} s, median ratio {r:.2f} (goal <= 2)")
    # Plain ASCII: every 8-bit candidate reads it alike, so none is dropped.
    path = os.path.join(work, "one-ascii.txt")
    make_ascii_file(path, 16 << 20, 3)
    w, a, r = median_ratio("ASCII", runs, lambda: timed(PIN + [cli, "detect", "--json", path]),
                           lambda: timed(PIN + ["iconv", "-f", "CP932", "-t", "UTF-16LE", path]))
    print(f"plain ASCII: wyndle {w:.3f} s, iconv {a:.3f} s, median ratio {r:.2f} (goal <= 2)")


def make_ascii_file(path, size, seed):
    # Lines of C-like words.
    rng = random.Random(seed)
    words = ["int", "main", "return", "void", "struct", "static", "const", "char", "if", "else", "for",
             "while", "x", "y", "value", "count", "{", "}", "(", ")", "=", "/* note */"]
    lines = []
    total = 0
    while total < size:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(3, 12))) + ";\n"
        lines.append(line)
        total += len(line)
    with open(path, "w", encoding="ascii") as f:
        f.write("".join(lines))


def run_many(cli, work, runs):
    folder = os.path.join(work, "many")
    os.makedirs(folder)
    paths = []
    for i in range(2000):
        label, codec, mark, _ = INPUTS[i % len(INPUTS)]
        path = os.path.join(folder, f"m{i:04d}.txt")
        make_file(path, codec, mark, 64 << 10, i)
        paths.append(path)
    every = subprocess.run([cli, "detect", "--json"] + paths, stdout=subprocess.PIPE, check=True).stdout
    one = subprocess.run(PIN + [cli, "detect", "--json"] + paths, stdout=subprocess.PIPE, check=True).stdout
    if every != one:
        sys.exit("detect --json printed other lines on every core than on one")
    print(f"2,000 files of 64 KiB, {len(os.sched_getaffinity(0))} cores against one")
    w, a, r = median_ratio("many", runs, lambda: timed([cli, "detect", "--json"] + paths),
                           lambda: timed(PIN + [cli, "detect", "--json"] + paths))
    print(f"many: every core {w:.3f} s, one core {a:.3f} s, speed-up {1 / r:.1f} x")


def run_best(cli, work, runs):
    print("matrix inputs joined into UTF-8: --detect best against the default join")
    for label, codec, mark, _ in MATRIX_IN:
        paths = make_matrix_files(os.path.join(work, "best-" + codec), codec, mark)
        out = os.path.join(work, "best-out.txt")

        def join(extra):
            remove(out)
            return timed([cli, "join", "--mode", "auto", "--charset", "UTF-8", "-o", out] + extra + paths)

        w, a, r = median_ratio(label, runs, lambda: join(["--detect", "best"]), lambda: join([]))
        print(f"{label}: best {w:.3f} s, default {a:.3f} s, median ratio {r:.2f} (goal <= 1.2)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli", nargs="?", default=os.path.join(ROOT, "build", "bin", "wyndle-cli"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--tmp", default=None)
    ap.add_argument("--cases", default="one,many,best")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="wyndle-bench-verdict-", dir=args.tmp)
    try:
        cases = args.cases.split(",")
        if "one" in cases:
            run_one(args.cli, work, args.runs)
        if "many" in cases:
            run_many(args.cli, work, args.runs)
        if "best" in cases:
            run_best(args.cli, work, args.runs)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
