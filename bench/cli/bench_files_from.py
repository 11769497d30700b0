#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times `wyndle-cli join --files-from - -0` on many small files against xargs cat.

Usage: bench/cli/bench_files_from.py [WYNDLE_CLI] [--files N] [--size BYTES]
                                     [--runs N] [--tmp DIR] [--keep]

WYNDLE_CLI defaults to build/bin/wyndle-cli (build it first). It makes N files
(default 1,000,000) of BYTES bytes (default 1 KiB) in folders of 1,000 and
joins them, fed by find, in plain mode:

  wyndle   find DIR -type f -print0 | wyndle-cli join --files-from - -0 -o out
  anchor   find DIR -type f -print0 | xargs -0 cat > out

The two take turns, the first of each run alternating; the outputs must be
equal. It prints each time, the ratio wyndle / anchor (median over the runs),
and wyndle-cli's peak RSS from /usr/bin/time -v (Debian package "time")
against the goal of 64 MiB + 100 bytes per input. The files live in a
temporary folder under DIR (default /tmp), deleted at the end unless --keep
(then a second call with the same --tmp reuses them).
"""

import argparse
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TIME = "/usr/bin/time"


def make_files(folder, count, size):
    marker = os.path.join(folder, f".made-{count}-{size}")
    if os.path.exists(marker):
        return
    shutil.rmtree(folder, ignore_errors=True)
    block = bytes((i * 7 + 13) % 251 for i in range(size - 1)) + b"\n"
    for i in range(count):
        if i % 1000 == 0:
            sub = os.path.join(folder, f"d{i // 1000:04d}")
            os.makedirs(sub)
        fd = os.open(os.path.join(sub, f"f{i:07d}.txt"), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
        os.write(fd, block)
        os.close(fd)
    open(marker, "w").close()


def timed(script, rss_file=None):
    """Wall seconds of one shell pipeline, and the peak RSS (KiB) in rss_file."""
    start = time.perf_counter()
    p = subprocess.run(["bash", "-c", "set -o pipefail; " + script], stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit(f"failed ({p.returncode}): {script}\n{p.stderr[-2000:]}")
    rss = -1
    if rss_file:
        with open(rss_file) as f:
            m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read())
        rss = int(m.group(1)) if m else -1
    return wall, rss


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("cli", nargs="?", default=os.path.join(ROOT, "build", "bin", "wyndle-cli"))
    ap.add_argument("--files", type=int, default=1_000_000)
    ap.add_argument("--size", type=int, default=1024)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--tmp", default="/tmp")
    ap.add_argument("--keep", action="store_true")
    args = ap.parse_args()
    cli = os.path.abspath(args.cli)
    for tool in (cli, TIME, shutil.which("xargs"), shutil.which("find")):
        if not tool or not os.access(tool, os.X_OK):
            sys.exit(f"missing: {tool}")

    work = os.path.join(os.path.abspath(args.tmp), "wyndle-bench-files-from")
    data = os.path.join(work, "files")
    os.makedirs(work, exist_ok=True)
    t0 = time.perf_counter()
    make_files(data, args.files, args.size)
    print(f"{args.files:,} files of {args.size} bytes in {data} ({time.perf_counter() - t0:.1f} s to make)")

    out_w = os.path.join(work, "out-wyndle")
    out_c = os.path.join(work, "out-cat")
    rss_file = os.path.join(work, "time-v")
    find = f"find '{data}' -type f -name '*.txt' -print0"
    wyndle = f"{find} | {TIME} -v -o '{rss_file}' '{cli}' join --files-from - -0 -o '{out_w}'"
    anchor = f"{find} | xargs -0 cat > '{out_c}'"
    # Warm the caches once, so that neither side pays for the first reading.
    timed(f"{find} | xargs -0 cat > /dev/null")

    ratios, rss_seen, times = [], [], []
    for run in range(args.runs):
        for p in (out_w, out_c):
            if os.path.exists(p):
                os.remove(p)
        order = ("wyndle", "anchor") if run % 2 == 0 else ("anchor", "wyndle")
        got = {}
        for which in order:
            got[which] = timed(wyndle, rss_file) if which == "wyndle" else timed(anchor)
        if not filecmp.cmp(out_w, out_c, shallow=False):
            sys.exit("outputs differ")
        (w, rss), (c, _) = got["wyndle"], got["anchor"]
        ratios.append(w / c)
        rss_seen.append(rss)
        times.append((w, c))
        print(f"run {run + 1}: wyndle {w:.3f} s, xargs cat {c:.3f} s, ratio {w / c:.2f}, "
              f"wyndle peak RSS {rss / 1024:.1f} MiB")

    goal_mib = 64 + 100 * args.files / (1 << 20)
    peak = max(rss_seen) / 1024
    print(f"median ratio wyndle / xargs cat: {statistics.median(ratios):.2f} (goal <= 1.3)")
    print(f"peak RSS {peak:.1f} MiB = {(peak - 0) * (1 << 20) / args.files:.0f} bytes per input "
          f"(goal <= {goal_mib:.1f} MiB: 64 MiB + 100 bytes per input)")
    for p in (out_w, out_c, rss_file):
        if os.path.exists(p):
            os.remove(p)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
