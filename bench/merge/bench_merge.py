#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times `wyndle-cli join` against its anchors and prints median ratios.

Usage: bench/merge/bench_merge.py [WYNDLE_CLI] [--runs N] [--plain-mib M]
                                  [--auto-mib M] [--tmp DIR] [--only CASES]

WYNDLE_CLI defaults to build/bin/wyndle-cli (build it first). Every case runs
the anchor and wyndle-cli in the same run, alternating which goes first; the
ratio of each pair is wyndle / anchor, and the median of them is printed with
the peak RSS that /usr/bin/time -v reports (Debian package "time").

Cases:
  plain    1 GiB in 64 files, new output:      cat FILES > out
  replace  the same, over an existing output (durable: the file, then its
           folder, reach the disk):          cat FILES > tmp && sync tmp && mv tmp out && sync .
  final    1 GiB of Shift_JIS text in 64 files, --final-newline (the head and
           the end of each file are read, the rest copied by the kernel):
                                                 cat FILES > out
  auto     Shift_JIS files to UTF-8:           for f in FILES; do iconv -f CP932 -t UTF-8 "$f"; done > out
  newline  the same with --newline lf:         ... iconv -f CP932 -t UTF-8 "$f" | tr -d '\r'; done > out
  toc      1,000 and 10,000 small Shift_JIS files, --toc --headings: the
           time per file at both sizes (linear when they match)
  small    100,000 Shift_JIS files of 2 KiB, --toc --headings, the names
           given in a list:                   xargs -0 -a LIST nkf -w > out
           (not in the default set; needs the Debian package "nkf")

The data lives in a temporary folder that is deleted at the end.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TIME = "/usr/bin/time"


def run_timed(argv, shell=False):
    """Wall seconds and peak RSS (KiB) of one command."""
    cmd = [TIME, "-v"] + (["bash", "-c", argv] if shell else argv)
    start = time.perf_counter()
    p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit(f"command failed ({p.returncode}): {str(argv)[:300]}\n{p.stderr[-2000:]}")
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
    return wall, int(m.group(1)) if m else -1


def sjis_block(size, seed):
    """Japanese text with CR LF lines, in code page 932, about size bytes."""
    words = ["日本語の文章を結合します。", "ファイル", "文字コード", "テキスト", "漢字かな交じり",
             "ｶﾀｶﾅ", "ASCII text 0123456789", "①②③", "〜～", "表示", "改行", "試験データ"]
    lines = []
    n = 0
    i = seed
    while n < size:
        line = "".join(words[(i + k * 7) % len(words)] for k in range(6)) + f" {i}\r\n"
        b = line.encode("cp932")
        lines.append(b)
        n += len(b)
        i += 1
    return b"".join(lines)[:size].rsplit(b"\r\n", 1)[0] + b"\r\n"


def make_files(folder, count, size, sjis):
    os.makedirs(folder, exist_ok=True)
    paths = []
    block = sjis_block(size, 0) if sjis else os.urandom(1 << 20)
    for i in range(count):
        path = os.path.join(folder, f"f{i:05d}.txt")
        with open(path, "wb") as f:
            if sjis:
                # Files differ a little: the block turned at a line start.
                cut = block.find(b"\r\n", (i * 997) % len(block)) + 2
                cut = cut if 2 <= cut < len(block) else 0
                f.write(block[cut:] + block[:cut])
            else:
                left = size
                while left > 0:
                    f.write(block[: min(left, len(block))])
                    left -= len(block)
        paths.append(path)
    return paths


def rm(path):
    if os.path.exists(path):
        os.remove(path)


def pairs(name, runs, anchor, ours, before=None):
    """Runs anchor and ours alternately; returns (ratios, anchor times, our times, our RSS)."""
    ratios, ta, tw, rss = [], [], [], []
    for i in range(runs):
        results = {}
        order = [("anchor", anchor), ("ours", ours)]
        if i % 2:
            order.reverse()
        for who, fn in order:
            if before:
                before(who)
            results[who] = fn()
        ta.append(results["anchor"][0])
        tw.append(results["ours"][0])
        rss.append(results["ours"][1])
        ratios.append(results["ours"][0] / results["anchor"][0])
    med = statistics.median(ratios)
    print(f"{name:8s} median ratio {med:5.2f}  (anchor {statistics.median(ta):6.3f} s, "
          f"wyndle {statistics.median(tw):6.3f} s, wyndle peak RSS {max(rss) / 1024:5.1f} MiB)", flush=True)
    return med


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("cli", nargs="?", default=os.path.join(ROOT, "build", "bin", "wyndle-cli"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--plain-mib", type=int, default=1024)
    ap.add_argument("--auto-mib", type=int, default=256)
    ap.add_argument("--tmp", default=None, help="where the data goes (default: the system's temporary folder)")
    ap.add_argument("--only", default="plain,replace,final,auto,newline,toc")
    ap.add_argument("--small-files", type=int, default=100000)
    args = ap.parse_args()
    cases = set(args.only.split(","))

    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit(f"no wyndle-cli at {cli}: build it first, or pass its path")
    if not os.access(TIME, os.X_OK):
        sys.exit(f"{TIME} is missing: apt-get install time")

    work = tempfile.mkdtemp(prefix="wyndle-bench-", dir=args.tmp)
    need = (4 * args.plain_mib + 4 * args.auto_mib + 200) << 20
    free = shutil.disk_usage(work).free
    if free < need:
        shutil.rmtree(work)
        sys.exit(f"needs {need >> 30} GiB free in {os.path.dirname(work)}, has {free >> 30} GiB")
    print(f"wyndle-cli {cli}\ndata in {work}, {args.runs} runs per case", flush=True)

    try:
        out_a = os.path.join(work, "anchor.out")
        out_w = os.path.join(work, "wyndle.out")

        if cases & {"plain", "replace", "final"}:
            files = make_files(os.path.join(work, "plain"), 64, (args.plain_mib << 20) // 64, sjis=False)
            cat = "cat " + " ".join(files)
            if "plain" in cases:
                pairs("plain", args.runs,
                      lambda: run_timed(f"{cat} > {out_a}", shell=True),
                      lambda: run_timed([cli, "join", "-o", out_w] + files),
                      before=lambda who: rm(out_a if who == "anchor" else out_w))
            if "replace" in cases:
                tmp_a = out_a + ".tmp"
                for p in (out_a, out_w):
                    with open(p, "wb") as f:
                        f.write(b"old output")
                pairs("replace", args.runs,
                      lambda: run_timed(f"{cat} > {tmp_a} && sync {tmp_a} && mv {tmp_a} {out_a} && sync {work}",
                                        shell=True),
                      lambda: run_timed([cli, "join", "-o", out_w] + files))
            if cases & {"plain", "replace"}:
                with open(out_w, "rb") as f:
                    f.seek(0, 2)
                    assert f.tell() == 64 * ((args.plain_mib << 20) // 64), "wrong output size"
            if "final" in cases:
                # Text, as a file that wants a final break is: the break is
                # looked for in its head and its end.
                text = make_files(os.path.join(work, "final"), 64, (args.plain_mib << 20) // 64, sjis=True)
                cat_text = "cat " + " ".join(text)
                pairs("final", args.runs,
                      lambda: run_timed(f"{cat_text} > {out_a}", shell=True),
                      lambda: run_timed([cli, "join", "--final-newline", "-o", out_w] + text),
                      before=lambda who: rm(out_a if who == "anchor" else out_w))
                shutil.rmtree(os.path.join(work, "final"))
            shutil.rmtree(os.path.join(work, "plain"))
            rm(out_a)
            rm(out_w)

        if cases & {"auto", "newline"}:
            files = make_files(os.path.join(work, "auto"), 64, (args.auto_mib << 20) // 64, sjis=True)
            if "newline" in cases:
                lf_loop = "for f in " + " ".join(files) + '; do iconv -f CP932 -t UTF-8 "$f" | tr -d "\\r"; done'
                pairs("newline", args.runs,
                      lambda: run_timed(f"{lf_loop} > {out_a}", shell=True),
                      lambda: run_timed([cli, "join", "--mode", "auto", "--charset", "UTF-8", "--newline", "lf",
                                         "-o", out_w] + files),
                      before=lambda who: rm(out_a if who == "anchor" else out_w))
            if "auto" in cases:
                loop = "for f in " + " ".join(files) + '; do iconv -f CP932 -t UTF-8 "$f"; done'
                pairs("auto", args.runs,
                      lambda: run_timed(f"{loop} > {out_a}", shell=True),
                      lambda: run_timed([cli, "join", "--mode", "auto", "--charset", "UTF-8", "-o", out_w] + files),
                      before=lambda who: rm(out_a if who == "anchor" else out_w))
                # Same text apart from the mark UTF-8 output starts with.
                with open(out_a, "rb") as a, open(out_w, "rb") as w:
                    if w.read(3) != b"\xEF\xBB\xBF" or a.read() != w.read():
                        print("auto     note: the output differs from iconv's", flush=True)
            shutil.rmtree(os.path.join(work, "auto"))
            rm(out_a)
            rm(out_w)

        if "toc" in cases:
            per_file = {}
            for count in (1000, 10000):
                files = make_files(os.path.join(work, f"toc{count}"), count, 2048, sjis=True)
                times, rss = [], []
                for _ in range(args.runs):
                    rm(out_w)
                    t, r = run_timed([cli, "join", "--mode", "auto", "--charset", "UTF-8", "--toc", "--headings",
                                      "--joint", "\r\n", "-o", out_w] + files)
                    times.append(t)
                    rss.append(r)
                per_file[count] = statistics.median(times) / count
                print(f"toc      {count:5d} files: median {statistics.median(times):6.3f} s, "
                      f"{per_file[count] * 1e6:6.1f} us per file, peak RSS {max(rss) / 1024:5.1f} MiB", flush=True)
                shutil.rmtree(os.path.join(work, f"toc{count}"))
            print(f"toc      per-file time 10,000 / 1,000: {per_file[10000] / per_file[1000]:4.2f} "
                  "(1.0 is linear, 10 would be quadratic)")
            rm(out_w)

        if "small" in cases:
            if not shutil.which("nkf"):
                sys.exit("small needs nkf (apt-get install nkf)")
            files = make_files(os.path.join(work, "small"), args.small_files, 2048, sjis=True)
            listing = os.path.join(work, "small.list")
            with open(listing, "wb") as f:
                f.write(b"".join(os.fsencode(p) + b"\0" for p in files))
            out_a = os.path.join(work, "small_nkf.out")
            pairs("small", args.runs,
                  lambda: run_timed(f"xargs -0 -a '{listing}' nkf -w > '{out_a}'", shell=True),
                  lambda: run_timed([cli, "join", "--mode", "auto", "--charset", "UTF-8", "--toc", "--headings",
                                     "--joint", "\r\n", "--files-from", listing, "-0", "-o", out_w]),
                  before=lambda who: rm(out_a if who == "anchor" else out_w))
            shutil.rmtree(os.path.join(work, "small"))
            rm(out_a)
            rm(out_w)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
