#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes src/encoding/detail/jisx0213Table.cpp: the JIS X 0213:2004 codes that
JIS X 0208 does not hold (plane 1) and every code of plane 2, with the one
or two characters each stands for, from Python's euc_jis_2004 codec.

Usage: tools/makeJisx0213Table.py | clang-format --assume-filename=x.cpp \
           > src/encoding/detail/jisx0213Table.cpp
"""

# The rows of plane 2; EUC-JIS-2004 reads the other rows after 0x8F as
# JIS X 0212, which is not JIS X 0213.
PLANE2_ROWS = [1, 3, 4, 5, 8, 12, 13, 14, 15] + list(range(78, 95))


def in_jisx0208(row, cell):
    try:
        (b"\x1b$B" + bytes([row, cell]) + b"\x1b(B").decode("iso2022_jp")
        return True
    except UnicodeDecodeError:
        return False


def main():
    entries = []
    for row in range(0x21, 0x7F):
        for cell in range(0x21, 0x7F):
            if in_jisx0208(row, cell):
                continue
            try:
                text = bytes([row | 0x80, cell | 0x80]).decode("euc_jis_2004")
            except UnicodeDecodeError:
                continue
            entries.append((row << 8 | cell, text))
    for r in PLANE2_ROWS:
        row = r + 0x20
        for cell in range(0x21, 0x7F):
            try:
                text = bytes([0x8F, row | 0x80, cell | 0x80]).decode("euc_jis_2004")
            except UnicodeDecodeError:
                continue
            entries.append((0x8000 | row << 8 | cell, text))
    print("// SPDX-License-Identifier: MIT")
    print("// Made by tools/makeJisx0213Table.py; do not edit.")
    print('#include "encoding/detail/codecTables.h"')
    print()
    print("namespace wyndle::codec::detail::tables {")
    print()
    print("const std::array<Jisx0213Code, %d> jisx0213Codes = {{" % len(entries))
    line = []
    for code, text in entries:
        assert 1 <= len(text) <= 2, (hex(code), text)
        second = ord(text[1]) if len(text) == 2 else 0
        line.append("{0x%04X, 0x%X, 0x%X}" % (code, ord(text[0]), second))
        if len(line) == 5:
            print("    " + ", ".join(line) + ",")
            line = []
    if line:
        print("    " + ", ".join(line) + ",")
    print("}};")
    print()
    print("} // namespace wyndle::codec::detail::tables")


if __name__ == "__main__":
    main()
