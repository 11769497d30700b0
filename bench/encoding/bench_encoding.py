#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times encoding detection and charset conversion of an already-built wyndle-cli.

Usage: bench/encoding/bench_encoding.py [WYNDLE_CLI] [--runs N] [--files N]
                                        [--mib M] [--tmp DIR]
                                        [--cases detect,convert,matrix,big,cat]
                                        [--cores 1,2,4,8,all] [--inputs A,B]
                                        [--on-cores LIST] [--big-mib M]

WYNDLE_CLI defaults to build/bin/wyndle-cli (build it first). In one run:

  detect   N small files (default 10,000) in the six encodings:
           wyndle-cli detect FILES..., against `file -b --mime-encoding FILES...`
           as a point of reference; prints the time per file.
  convert  M MiB (default 256) of Shift_JIS text in 8 files to UTF-8:
           wyndle-cli join --mode auto --charset UTF-8 -o OUT FILES...
           against iconv -f CP932 -t UTF-8 FILES... > OUT; the outputs are
           checked to be equal (but for the UTF-8 mark wyndle writes).

  matrix   every input encoding (Shift_JIS, EUC-JP, ISO-2022-JP, UTF-16 with
           its mark, UTF-8, UTF-7 whose sections end in "-"), 16 files of
           2 MiB of Japanese text each, joined into every output charset
           (UTF-16, UTF-8, UTF-7, Shift_JIS, EUC-JP, ISO-2022-JP, UTF-16BE,
           UTF-16LE without a mark; --outputs picks some) with
           wyndle-cli join --mode auto --charset OUT -o OUT FILES...
           against the loop `for f; do iconv -f IN -t OUT "$f"; done > out`;
           the outputs are checked to decode to the same text.
  big      1 GiB of Shift_JIS in 64 files of 16 MiB to UTF-8, plain and with
           --toc --headings, against one iconv -f CP932 -t UTF-8 FILES > OUT
           into a new file; prints wyndle's peak RSS.
  cat      512 MiB of Shift_JIS in 32 files to UTF-8 on one core (the first
           of --on-cores), against `cat` of the same text already in UTF-8
           (iconv's output of each file) into a new file: the same output
           bytes, written by a program that only copies. Not in the
           default cases.

Each case runs both commands N times (default 5), alternating which goes
first, writing new output files each time; the ratio of each pair is
wyndle / anchor, and the median ratio is printed. The data lives in a
temporary folder that is deleted at the end.

With --cores, matrix and big run wyndle-cli under `taskset` on the first C
cores of --on-cores for each count C ("all": every core of this machine)
and the anchor on the first of them (--on-cores, e.g. 12,14 or 8-14: the
cores others leave quiet on a shared machine; default every core from 0),
all of one round alternating (the order reverses each
round); the table gives the input MB/s of wyndle on one core and of iconv,
the ratio at each count, and the MB/s per core at the last count, and big
the speed-up of each count over one core. --inputs keeps only the matrix
rows of the input encodings named (their labels, e.g. EUC-JP,UTF-16),
--outputs the output charsets, with or without --cores. --big-mib sets the
size of big (default 1024, in 64 files) for quicker passes.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

WORDS = ["日本語の文章を結合します。", "ファイル", "文字コード", "テキスト", "漢字かな交じり文",
         "ｶﾀｶﾅﾃﾞｽ", "ASCII text 0123456789", "①②③", "～", "表示", "改行", "試験データ",
         "纊褜鍈銈", "ⅰⅱⅲ", "￢∵", "吾輩は猫である。", "名前はまだ無い。"]

# Python codec, the mark wyndle's SaveTextAs would write, the detector's name.
ENCODINGS = [("cp932", b"", "SJIS"), ("iso2022_jp", b"", "JIS"), ("euc_jp", b"", "EUC"),
             ("utf-16-le", b"\xff\xfe", "UNICODE"), ("utf-8", b"", "UTF8"), ("utf-7", b"", "UTF7")]


def text_lines(rng, count):
    return ["".join(rng.choice(WORDS) for _ in range(rng.randint(3, 9))) + "\r\n" for _ in range(count)]


def encode(text, codec):
    if codec == "utf-7":
        # Line by line, so that each base64 section ends with '-' as in the
        # UTF-7 files wyndle writes (Python leaves it out before CR LF).
        return b"".join(line.encode("utf-7") + b"\r\n" for line in text.split("\r\n")[:-1])
    if codec == "iso2022_jp":
        # Python's codec has no half-width katakana or NEC/IBM rows.
        text = "".join(c for c in text if c.encode("iso2022_jp", "ignore") or c in "\r\n")
    return text.encode(codec, "replace")


def make_small_files(folder, count):
    os.makedirs(folder)
    rng = random.Random(7)
    paths, expected = [], []
    for i in range(count):
        codec, mark, name = ENCODINGS[i % len(ENCODINGS)]
        data = mark + encode("".join(text_lines(rng, rng.randint(1, 40))), codec)
        path = os.path.join(folder, f"s{i:05d}.txt")
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
        expected.append(name)
    return paths, expected


def make_sjis_files(folder, total_mib, count=8):
    os.makedirs(folder)
    rng = random.Random(1)
    size = (total_mib << 20) // count
    block = "".join(text_lines(rng, 4000)).encode("cp932")
    paths = []
    for i in range(count):
        path = os.path.join(folder, f"big{i}.txt")
        with open(path, "wb") as f:
            left = size
            turn = (i * 7919) % len(block)
            piece = block[turn:] + block[:turn]
            while left > 0:
                f.write(piece[:left])
                left -= len(piece)
        paths.append(path)
    # Whole lines only: cut each file after its last line break.
    for path in paths:
        with open(path, "rb+") as f:
            data = f.read()
            f.truncate(data.rfind(b"\r\n") + 2)
    return paths


def timed(argv, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    p = subprocess.run(argv, stdout=stdout, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if p.returncode != 0:
        sys.exit(f"command failed ({p.returncode}): {' '.join(argv)[:300]}\n{p.stderr.decode()[-2000:]}")
    return wall


def batches(paths, size=2000):
    return [paths[i:i + size] for i in range(0, len(paths), size)]


def run_detect(cli, paths):
    return sum(timed([cli, "detect"] + b) for b in batches(paths))


def run_file(paths):
    return sum(timed(["file", "-b", "--mime-encoding"] + b) for b in batches(paths))


def check_detect(cli, paths, expected):
    names = []
    for b in batches(paths):
        out = subprocess.run([cli, "detect"] + b, stdout=subprocess.PIPE, check=True).stdout.decode()
        names += [line.split("\t", 1)[0] for line in out.splitlines()]
    hits = sum(1 for n, e in zip(names, expected) if n == e)
    return hits, len(names)


def remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def median_ratio(label, runs, wyndle, anchor):
    ratios, ws, as_ = [], [], []
    for r in range(runs):
        order = [("w", wyndle), ("a", anchor)] if r % 2 == 0 else [("a", anchor), ("w", wyndle)]
        got = {}
        for key, fn in order:
            got[key] = fn()
        ws.append(got["w"])
        as_.append(got["a"])
        ratios.append(got["w"] / got["a"])
        print(f"  {label} run {r + 1}: wyndle {got['w']:.3f} s, anchor {got['a']:.3f} s, ratio {ratios[-1]:.3f}")
    return statistics.median(ws), statistics.median(as_), statistics.median(ratios)


# Input encodings of the matrix: label, Python codec, mark, iconv name.
MATRIX_IN = [("Shift_JIS", "cp932", b"", "CP932"), ("EUC-JP", "euc_jp", b"", "EUC-JP"),
             ("ISO-2022-JP", "iso2022_jp", b"", "ISO-2022-JP"), ("UTF-16", "utf-16-le", b"\xff\xfe", "UTF-16"),
             ("UTF-8", "utf-8", b"", "UTF-8"), ("UTF-7", "utf-7", b"", "UTF-7")]
# Output charsets: wyndle's name (and more arguments), iconv's name, Python
# codec to read it back, or None to read each output back with the tool that
# wrote it (wyndle --from NAME, iconv -f NAME).
MATRIX_OUT = [("UTF-16", "UTF-16", "utf-16"), ("UTF-8", "UTF-8", "utf-8-sig"), ("UTF-7", "UTF-7", "utf-7"),
              ("Shift_JIS", "CP932", "cp932"),
              # iconv's EUC-JP-MS holds every character of the text (the IBM
              # kanji under other codes than code page 51932's); its
              # ISO-2022-JP-3 has no NEC or IBM rows, so -c drops those.
              ("EUC-JP", "EUC-JP-MS", None), ("ISO-2022-JP", "ISO-2022-JP-3 -c", None),
              ("UTF-16BE", "UTF-16BE", "utf-16-be"), ("UTF-16 --no-bom", "UTF-16LE", "utf-16-le")]


def make_matrix_files(folder, codec, mark, count=16, mib=2):
    os.makedirs(folder)
    rng = random.Random(3)
    paths = []
    for i in range(count):
        lines, size = [], 0
        while size < (mib << 20):
            chunk = text_lines(rng, 2000)
            lines += chunk
            size += len(mark + encode("".join(chunk), codec))
        data = mark + encode("".join(lines), codec)
        path = os.path.join(folder, f"m{i:02d}.txt")
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def iconv_loop(src, dst, paths, out, pin=None):
    dst, *flags = dst.split()
    with open(out, "wb") as f:
        return timed((["taskset", "-c", pin] if pin else []) + ["bash", "-c", 'to=$1; fl=$2; shift 2; for f; do iconv $fl -f "$0" -t "$to" "$f" || exit 1; done',
                      src, dst, " ".join(flags)] + paths, stdout=f)


def read_back(argv):
    p = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return p.stdout.decode("utf-8", "replace").lstrip("\ufeff")


def decoded(path, codec, mark_each=False):
    with open(path, "rb") as f:
        data = f.read()
    if mark_each:
        # iconv writes a mark at the start of each file's UTF-16 output.
        return data.decode("utf-16").replace("\ufeff", "")
    return data.decode(codec, "replace")


def texts_equal(cli, oname, oiconv, ocodec, out_w, out_a):
    """"yes" when wyndle's and iconv's outputs hold the same text."""
    if ocodec is None:
        tw = read_back([cli, "join", "--mode", "auto", "--from", oname, "--charset", "UTF-8", "-o", "-", out_w])
        ta = read_back(["iconv", "-f", oiconv.split()[0], "-t", "UTF-8", out_a])
    else:
        tw = decoded(out_w, ocodec)
        ta = decoded(out_a, ocodec, mark_each=oname == "UTF-16")
    return "yes" if tw.lstrip("\ufeff") == ta.lstrip("\ufeff") else "NO"


CORE_LIST = list(range(os.cpu_count()))


def pinned(cores, argv):
    if cores > len(CORE_LIST):
        sys.exit(f"{cores} cores asked, --on-cores gives {len(CORE_LIST)}")
    return ["taskset", "-c", ",".join(str(c) for c in CORE_LIST[:cores])] + argv


def parse_cores(text):
    cores = []
    for part in text.split(","):
        first, _, last = part.partition("-")
        cores += range(int(first), int(last or first) + 1)
    return cores


def core_counts(text):
    counts = []
    for c in text.split(","):
        counts.append(len(CORE_LIST) if c == "all" else int(c))
    return counts


def median_rounds(label, runs, fns):
    """fns: list of (key, fn); each round runs them all, the order reversed every other round."""
    times = {key: [] for key, _ in fns}
    for r in range(runs):
        order = fns if r % 2 == 0 else list(reversed(fns))
        for key, fn in order:
            times[key].append(fn())
        print(f"  {label} round {r + 1}: " + ", ".join(f"{k} {times[k][-1]:.3f} s" for k, _ in fns))
    return times


def run_matrix_cores(cli, work, runs, counts, inputs=None, outputs=None):
    rows = []
    for label, codec, mark, iname in MATRIX_IN:
        if inputs and label not in inputs:
            continue
        paths = make_matrix_files(os.path.join(work, "m-" + label), codec, mark)
        total = sum(os.path.getsize(p) for p in paths) / 1e6
        for oname, oiconv, ocodec in MATRIX_OUT:
            if outputs and oname not in outputs:
                continue
            out_w = os.path.join(work, "mw.out")
            out_a = os.path.join(work, "ma.out")

            def wyndle(c):
                remove(out_w)
                return timed(pinned(c, [cli, "join", "--mode", "auto", "--charset"] + oname.split() +
                                    ["-o", out_w] + paths))

            def iconv():
                remove(out_a)
                return iconv_loop(iname, oiconv, paths, out_a, pin=str(CORE_LIST[0]))

            wyndle(1)
            iconv()
            same = texts_equal(cli, oname, oiconv, ocodec, out_w, out_a)
            fns = [("iconv", iconv)] + [(f"w{c}", (lambda c=c: wyndle(c))) for c in counts]
            t = median_rounds(f"{label}->{oname}", runs, fns)
            a = statistics.median(t["iconv"])
            ratios = [statistics.median([w / i for w, i in zip(t[f"w{c}"], t["iconv"])]) for c in counts]
            w1 = statistics.median(t[f"w{counts[0]}"])
            wl = statistics.median(t[f"w{counts[-1]}"])
            rows.append((label, oname, total / w1, total / a, ratios, total / wl / counts[-1], same))
            remove(out_w)
            remove(out_a)
        shutil.rmtree(os.path.join(work, "m-" + label), ignore_errors=True)
    print()
    head = " | ".join(f"ratio {c} {'core' if c == 1 else 'cores'}" for c in counts)
    print(f"| Conversion (16 x 2 MiB) | wyndle {counts[0]} core MB/s | iconv 1 core MB/s | {head} | "
          f"{counts[-1]} cores: MB/s per core | text equal |")
    print("|---|---|---|" + "---|" * len(counts) + "---|---|")
    for label, oname, w1, a, ratios, per_core, same in rows:
        print(f"| {label} → {oname} | {w1:.0f} | {a:.0f} | " + " | ".join(f"{r:.2f}" for r in ratios) +
              f" | {per_core:.0f} | {same} |")
    print()
    return rows


def run_big_cores(cli, work, runs, counts, mib=1024):
    paths = make_sjis_files(os.path.join(work, "gib"), mib, count=64)
    total = sum(os.path.getsize(p) for p in paths) / 1e6
    out_w = os.path.join(work, "gw.out")
    out_a = os.path.join(work, "ga.out")

    def wyndle(c):
        remove(out_w)
        return timed(pinned(c, [cli, "join", "--mode", "auto", "--charset", "UTF-8", "-o", out_w] + paths))

    def iconv():
        remove(out_a)
        with open(out_a, "wb") as f:
            return timed(["taskset", "-c", str(CORE_LIST[0]), "iconv", "-f", "CP932", "-t", "UTF-8"] + paths,
                         stdout=f)

    fns = [("iconv", iconv)] + [(f"w{c}", (lambda c=c: wyndle(c))) for c in counts]
    t = median_rounds(f"{mib} MiB", runs, fns)
    remove(out_w)
    remove(out_a)
    one = statistics.median(t[f"w{counts[0]}"])
    print()
    print("| Cores | wyndle s | MB/s | speed-up over 1 core | ratio to iconv on 1 core |")
    print("|---|---|---|---|---|")
    for c in counts:
        w = statistics.median(t[f"w{c}"])
        ratio = statistics.median([x / i for x, i in zip(t[f"w{c}"], t["iconv"])])
        print(f"| {c} | {w:.3f} | {total / w:.0f} | {one / w:.2f} | {ratio:.2f} |")
    print(f"| iconv, 1 core | {statistics.median(t['iconv']):.3f} | {total / statistics.median(t['iconv']):.0f} | | |")
    print()
    shutil.rmtree(os.path.join(work, "gib"), ignore_errors=True)


def run_matrix(cli, work, runs, outputs=None):
    rows = []
    for label, codec, mark, iname in MATRIX_IN:
        paths = make_matrix_files(os.path.join(work, "m-" + label), codec, mark)
        total = sum(os.path.getsize(p) for p in paths)
        for oname, oiconv, ocodec in MATRIX_OUT:
            if outputs and oname not in outputs:
                continue
            out_w = os.path.join(work, "mw.out")
            out_a = os.path.join(work, "ma.out")

            def wyndle():
                remove(out_w)
                return timed([cli, "join", "--mode", "auto", "--charset"] + oname.split() + ["-o", out_w] + paths)

            def iconv():
                remove(out_a)
                return iconv_loop(iname, oiconv, paths, out_a)

            wyndle()
            iconv()
            same = texts_equal(cli, oname, oiconv, ocodec, out_w, out_a)
            w, a, ratio = median_ratio(f"{label}->{oname}", runs, wyndle, iconv)
            rows.append((label, oname, total, w, a, ratio, same))
            remove(out_w)
            remove(out_a)
        shutil.rmtree(os.path.join(work, "m-" + label), ignore_errors=True)
    print()
    print(f"| Input ({16} x 2 MiB) | Output | wyndle s | iconv loop s | median ratio | text equal |")
    print("|---|---|---|---|---|---|")
    for label, oname, total, w, a, ratio, same in rows:
        print(f"| {label} | {oname} | {w:.3f} | {a:.3f} | {ratio:.2f} | {same} |")
    print()
    return rows


def timed_rss(argv, stdout=subprocess.DEVNULL):
    # GNU time forks from a small process: a child forked from this Python
    # process would count Python's own memory in its peak.
    start = time.perf_counter()
    p = subprocess.run(["/usr/bin/time", "-f", "wyndle-peak-rss %M"] + argv, stdout=stdout, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    err = p.stderr.decode(errors="replace")
    if p.returncode != 0:
        sys.exit(f"command failed ({p.returncode}): {' '.join(argv)[:300]}\n{err[-2000:]}")
    peak = [line for line in err.splitlines() if line.startswith("wyndle-peak-rss ")][-1]
    return wall, int(peak.split()[1]) / 1024.0


def run_big(cli, work, runs):
    paths = make_sjis_files(os.path.join(work, "gib"), 1024, count=64)
    total = sum(os.path.getsize(p) for p in paths)
    out_w = os.path.join(work, "gw.out")
    out_a = os.path.join(work, "ga.out")
    for extra_args, label in (([], "plain"), (["--toc", "--headings"], "--toc --headings")):
        rss = []

        def wyndle():
            remove(out_w)
            wall, peak = timed_rss([cli, "join", "--mode", "auto", "--charset", "UTF-8"] + extra_args +
                                   ["-o", out_w] + paths)
            rss.append(peak)
            return wall

        def iconv():
            remove(out_a)
            with open(out_a, "wb") as f:
                return timed(["iconv", "-f", "CP932", "-t", "UTF-8"] + paths, stdout=f)

        w, a, ratio = median_ratio(f"1 GiB {label}", runs, wyndle, iconv)
        print(f"1 GiB ({total / 2**20:.0f} MiB) Shift_JIS -> UTF-8 join, {label}: wyndle {w:.3f} s, "
              f"iconv {a:.3f} s, median ratio {ratio:.3f}, wyndle peak RSS {max(rss):.1f} MiB")
        remove(out_w)
        remove(out_a)
    shutil.rmtree(os.path.join(work, "gib"), ignore_errors=True)


def run_cat(cli, work, runs, mib=512):
    paths = make_sjis_files(os.path.join(work, "cat"), mib, count=32)
    ready = []
    for path in paths:
        ready.append(path[:-4] + ".utf8")
        with open(ready[-1], "wb") as f:
            subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8", path], stdout=f, check=True)
    out_w = os.path.join(work, "cw.out")
    out_a = os.path.join(work, "ca.out")
    core = str(CORE_LIST[0])

    def wyndle():
        remove(out_w)
        return timed(["taskset", "-c", core, cli, "join", "--mode", "auto", "--charset", "UTF-8", "-o", out_w] +
                     paths)

    def cat():
        remove(out_a)
        with open(out_a, "wb") as f:
            return timed(["taskset", "-c", core, "cat"] + ready, stdout=f)

    wyndle()
    cat()
    with open(out_w, "rb") as fw, open(out_a, "rb") as fa:
        if fw.read(3) != b"\xef\xbb\xbf" or fw.read() != fa.read():
            sys.exit("wyndle's output is not cat's bytes behind the UTF-8 mark")
    size = os.path.getsize(out_a) / 1e6
    w, a, ratio = median_ratio("cat", runs, wyndle, cat)
    print(f"Shift_JIS -> UTF-8 on core {core}, {size:.0f} MB written: wyndle {w:.3f} s, cat {a:.3f} s, "
          f"median ratio wyndle/cat {ratio:.2f}")
    remove(out_w)
    remove(out_a)
    shutil.rmtree(os.path.join(work, "cat"), ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("cli", nargs="?", default=os.path.join(ROOT, "build", "bin", "wyndle-cli"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--files", type=int, default=10000)
    ap.add_argument("--mib", type=int, default=256)
    ap.add_argument("--tmp", default=None)
    ap.add_argument("--cases", default="detect,convert,matrix,big")
    ap.add_argument("--outputs", default=None, help="matrix: only these output charsets, comma-separated")
    ap.add_argument("--cores", default=None, help="core counts for matrix and big, e.g. 1,2,4,8,all")
    ap.add_argument("--inputs", default=None, help="matrix input encodings to keep (with --cores)")
    ap.add_argument("--on-cores", default=None, help="with --cores: the cores to pin to, e.g. 12,14 or 8-14")
    ap.add_argument("--big-mib", type=int, default=1024, help="big: MiB of input (with --cores)")
    args = ap.parse_args()
    global CORE_LIST
    if args.on_cores:
        CORE_LIST = parse_cores(args.on_cores)
    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit(f"no wyndle-cli at {cli}: build it first or pass its path")
    cases = set(args.cases.split(","))
    for tool in ("iconv", "file", "/usr/bin/time") + (("taskset",) if args.cores or "cat" in cases else ()):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed")

    work = tempfile.mkdtemp(prefix="wyndle-bench-enc-", dir=args.tmp)
    try:
        print(f"data in {work}")
        counts = core_counts(args.cores) if args.cores else None
        if "matrix" in cases:
            if counts:
                run_matrix_cores(cli, work, args.runs, counts, args.inputs.split(",") if args.inputs else None,
                                 args.outputs.split(",") if args.outputs else None)
            else:
                run_matrix(cli, work, args.runs, args.outputs.split(",") if args.outputs else None)
        if "big" in cases:
            if counts:
                run_big_cores(cli, work, args.runs, counts, args.big_mib)
            else:
                run_big(cli, work, args.runs)
        if "cat" in cases:
            run_cat(cli, work, args.runs)
        if "detect" in cases:
            small, expected = make_small_files(os.path.join(work, "small"), args.files)
            hits, seen = check_detect(cli, small, expected)
            print(f"detect: {hits} of {seen} files named as written")
            w, a, ratio = median_ratio("detect", args.runs, lambda: run_detect(cli, small), lambda: run_file(small))
            print(f"detect {args.files} files: wyndle {w:.3f} s ({w / args.files * 1e6:.1f} us a file), "
                  f"file(1) {a:.3f} s, median ratio wyndle/file {ratio:.3f}")

        if "convert" in cases:
            big = make_sjis_files(os.path.join(work, "big"), args.mib)
            total = sum(os.path.getsize(p) for p in big)
            out_w = os.path.join(work, "wyndle.out")
            out_a = os.path.join(work, "iconv.out")

            def wyndle():
                remove(out_w)
                return timed([cli, "join", "--mode", "auto", "--charset", "UTF-8", "-o", out_w] + big)

            def iconv():
                remove(out_a)
                with open(out_a, "wb") as f:
                    return timed(["iconv", "-f", "CP932", "-t", "UTF-8"] + big, stdout=f)

            wyndle()
            iconv()
            with open(out_w, "rb") as fw, open(out_a, "rb") as fa:
                if fw.read(3) != b"\xef\xbb\xbf":
                    sys.exit("wyndle output lacks the UTF-8 mark")
                while True:
                    x, y = fw.read(1 << 24), fa.read(1 << 24)
                    if x != y:
                        sys.exit("wyndle and iconv outputs differ")
                    if not x:
                        break
            print(f"convert: outputs equal ({os.path.getsize(out_a) / 2**20:.0f} MiB of UTF-8)")
            w, a, ratio = median_ratio("convert", args.runs, wyndle, iconv)
            print(f"convert {total / 2**20:.0f} MiB Shift_JIS -> UTF-8: wyndle {w:.3f} s "
                  f"({total / 2**20 / w:.0f} MiB/s), iconv {a:.3f} s ({total / 2**20 / a:.0f} MiB/s), "
                  f"median ratio wyndle/iconv {ratio:.3f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
