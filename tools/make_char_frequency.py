#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
r"""Makes src/encoding/detail/japaneseFrequency.inc: the commonest kana and kanji of
real Japanese text, most frequent first, for the doubt's weights.

The text is that of the Debian packages make_judge_corpus.py reads (install
them first, as it says). Half-width katakana count as their full-width forms.

    tools/make_char_frequency.py [OUT] [--top N]
"""

import collections
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_judge_corpus  # noqa: E402


def japanese(c):
    u = ord(c)
    return 0x3041 <= u <= 0x30FF or 0x4E00 <= u <= 0x9FFF


def main():
    args = sys.argv[1:]
    top = 2000
    if "--top" in args:
        i = args.index("--top")
        top = int(args[i + 1])
        del args[i:i + 2]
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    out = args[0] if args else os.path.join(root, "src", "encoding", "detail", "japaneseFrequency.inc")
    counts = collections.Counter()
    texts = make_judge_corpus.sources(0)
    for _, text in texts:
        counts.update(c for c in unicodedata.normalize("NFKC", text) if japanese(c))
    ranked = [c for c, _ in counts.most_common(top)]
    total = sum(counts.values())
    covered = sum(counts[c] for c in ranked)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("// SPDX-License-Identifier: MIT\n")
        fh.write("// Made by tools/make_char_frequency.py from %d Japanese texts of Debian's\n" % len(texts))
        fh.write("// manual pages and guides: the %d commonest kana and kanji, most frequent\n" % len(ranked))
        fh.write("// first (%.1f %% of their %d kana and kanji). Do not edit.\n" % (100.0 * covered / total, total))
        for i in range(0, len(ranked), 40):
            fh.write('u"%s"\n' % "".join(ranked[i:i + 40]))
    print("%d characters, %.1f %% of %d, in %s" % (len(ranked), 100.0 * covered / total, total, out))


if __name__ == "__main__":
    main()
