#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
r"""Makes the real-file set for the detector's figures.

Sources are the Japanese texts (UTF-8) of the Debian packages in PACKAGES:
manual pages and guides. Install them first, as root:

    apt-get install manpages-ja manpages-ja-dev debian-faq-ja debian-reference-ja \
        maint-guide-ja aptitude-doc-ja debian-policy-ja

Each source is written in every encoding the detector meets, at full length
and cut to the first one and two lines that hold Japanese. The set goes to OUT (default
build/judge-corpus) with a manifest.tsv of "path<TAB>true encoding".

    tools/make_judge_corpus.py [OUT] [--max-sources N] [--halfwidth]
"""

import gzip
import os
import re
import subprocess
import sys
import unicodedata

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


# Katakana as half-width forms, as older Shift_JIS files often hold them.
HALF = {}
for _c in range(0xFF61, 0xFFA0):
    _full = unicodedata.normalize("NFKC", chr(_c))
    if len(_full) == 1 and 0x30A0 <= ord(_full) <= 0x30FF:
        HALF[_full] = chr(_c)
        for _mark in "\uff9e\uff9f":  # voiced and semi-voiced marks
            _voiced = unicodedata.normalize("NFKC", chr(_c) + _mark)
            if len(_voiced) == 1:
                HALF[_voiced] = chr(_c) + _mark


def halfwidth(text):
    return "".join(HALF.get(c, c) for c in text)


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
# Made only with --halfwidth: katakana turned half-width, which the sources
# never hold, so these are a stress test rather than real files.
HALFWIDTH_VARIANTS = [
    ("cp932-halfwidth", "SJIS", lambda t: halfwidth(t).encode("cp932", "replace")),
    ("euc-jp-halfwidth", "EUC", lambda t: halfwidth(t).encode("euc_jp", "replace")),
]


# Debian packages whose Japanese texts make the set.
PACKAGES = ["manpages-ja", "manpages-ja-dev", "debian-faq-ja", "debian-reference-ja", "maint-guide-ja",
            "aptitude-doc-ja", "debian-policy-ja"]
TEXT_FILE = re.compile(r"(\.(html|txt)(\.gz)?|/man/ja/.*\.gz)$")


def installed_files():
    files, missing = [], []
    for pkg in PACKAGES:
        r = subprocess.run(["dpkg", "-L", pkg], capture_output=True, text=True)
        if r.returncode != 0:
            missing.append(pkg)
            continue
        files += [f for f in r.stdout.split("\n") if TEXT_FILE.search(f) and os.path.isfile(f)]
    if missing:
        print("not installed (apt-get install %s): using the others" % " ".join(missing), file=sys.stderr)
    return sorted(set(files))


def sources(max_sources):
    texts, seen = [], set()
    for p in installed_files():
        try:
            raw = gzip.open(p).read() if p.endswith(".gz") else open(p, "rb").read()
            text = raw.decode("utf-8")
        except (OSError, UnicodeDecodeError, EOFError):
            continue
        if not re.search(r"[\u3040-\u30ff\u4e00-\u9fff]", text) or hash(raw) in seen:
            continue
        seen.add(hash(raw))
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
    variants = VARIANTS
    if "--halfwidth" in args:
        args.remove("--halfwidth")
        variants = VARIANTS + HALFWIDTH_VARIANTS
    out = args[0] if args else "build/judge-corpus"
    os.makedirs(out, exist_ok=True)
    rows = []
    for n, (path, text) in enumerate(sources(max_sources)):
        stem = "%04d-%s" % (n, re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(path)))
        for cut, piece in cuts(text):
            for folder, name, make in variants:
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
