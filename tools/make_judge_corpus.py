#!/usr/bin/env python3
"""Makes the real-file set for the detector's figures.

Sources are Debian's Japanese manual pages (manpages-ja, manpages-ja-dev,
UTF-8) and other Japanese texts installed by Debian packages. Each source is
written in every encoding the detector meets, at full length and cut to the
first one and two lines that hold Japanese. The set goes to OUT (default
build/judge-corpus) with a manifest.tsv of "path<TAB>true encoding".

    tools/make_judge_corpus.py [OUT] [--max-sources N]
"""

import gzip
import os
import re
import subprocess
import sys

# True encoding name (the detector's, or UTF16BE) and how to make the bytes.
def utf7_closed(text):
    # Python leaves out the "-" that ends a section when a non-base64
    # character follows, as RFC 2152 allows; some encoders always write it.
    data = text.encode("utf-7")
    return re.sub(rb"\+([A-Za-z0-9+/]+)(?![A-Za-z0-9+/-])", rb"+\1-", data)


def iconv(text, charset):
    r = subprocess.run(["iconv", "-c", "-f", "UTF-8", "-t", charset], input=text.encode("utf-8"),
                       capture_output=True)
    return r.stdout


VARIANTS = [
    # (folder, true name, maker)
    ("cp932", "SJIS", lambda t: t.encode("cp932", "replace")),
    ("shift_jis", "SJIS", lambda t: iconv(t, "SHIFT_JIS")),
    ("euc-jp", "EUC", lambda t: t.encode("euc_jp", "replace")),
    ("iso-2022-jp", "JIS", lambda t: t.encode("iso2022_jp", "replace")),
    ("utf-16le", "UNICODE", lambda t: t.encode("utf-16-le")),
    ("utf-16le-bom", "UNICODE", lambda t: b"\xff\xfe" + t.encode("utf-16-le")),
    ("utf-16be", "UTF16BE", lambda t: t.encode("utf-16-be")),
    ("utf-8", "UTF8", lambda t: t.encode("utf-8")),
    ("utf-7-open", "UTF7", lambda t: t.encode("utf-7")),
    ("utf-7-iconv", "UTF7", lambda t: iconv(t, "UTF-7")),
    ("utf-7-closed", "UTF7", utf7_closed),
]


def sources(max_sources):
    found = []
    for root in ("/usr/share/man/ja", "/usr/share/doc"):
        for folder, _, files in os.walk(root):
            for f in sorted(files):
                p = os.path.join(folder, f)
                if root == "/usr/share/doc" and not re.search(r"(^|[._-])ja([._-]|$)", f):
                    continue
                found.append(p)
    found.sort()
    texts = []
    for p in found:
        try:
            raw = gzip.open(p).read() if p.endswith(".gz") else open(p, "rb").read()
            text = raw.decode("utf-8")
        except (OSError, UnicodeDecodeError, EOFError):
            continue
        if not re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", text):
            continue
        texts.append((p, text.replace("\r\n", "\n")))
    if max_sources and len(texts) > max_sources:
        step = len(texts) / max_sources
        texts = [texts[int(i * step)] for i in range(max_sources)]
    return texts


def cuts(text):
    lines = text.split("\n")
    yield "full", text
    for i, line in enumerate(lines):
        if re.search(r"[^\x00-\x7f]", line):
            yield "line1", line + "\n"
            yield "line2", line + "\n" + (lines[i + 1] if i + 1 < len(lines) else "") + "\n"
            break


def main():
    args = sys.argv[1:]
    max_sources = 0
    if "--max-sources" in args:
        i = args.index("--max-sources")
        max_sources = int(args[i + 1])
        del args[i:i + 2]
    out = args[0] if args else "build/judge-corpus"
    os.makedirs(out, exist_ok=True)
    rows = []
    for n, (path, text) in enumerate(sources(max_sources)):
        stem = "%04d-%s" % (n, re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(path)))
        for cut, piece in cuts(text):
            for folder, name, make in VARIANTS:
                data = make(piece)
                if not data:
                    continue
                d = os.path.join(out, folder, cut)
                os.makedirs(d, exist_ok=True)
                f = os.path.join(d, stem)
                with open(f, "wb") as fh:
                    fh.write(data)
                rows.append("%s\t%s\t%s\t%s\n" % (f, name, folder, cut))
    with open(os.path.join(out, "manifest.tsv"), "w") as fh:
        fh.writelines(rows)
    print("%d files in %s" % (len(rows), out))


if __name__ == "__main__":
    main()
