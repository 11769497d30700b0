#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""xwdToPng.py IN.xwd OUT.png X Y W H: a part of a 24/32-bit xwd dump as a PNG."""
import struct
import sys
import zlib


def main():
    src, out = sys.argv[1], sys.argv[2]
    x, y, w, h = (int(v) for v in sys.argv[3:7])
    data = open(src, 'rb').read()
    header = struct.unpack('>25I', data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    step = bits_per_pixel // 8
    if bits_per_pixel not in (24, 32) or step not in (3, 4):
        sys.exit('only 24- and 32-bit true-colour pixels')
    pixels = data[header_size + ncolors * 12:]
    x, y = max(0, x), max(0, y)
    w, h = min(w, width - x), min(h, height - y)
    rows = bytearray()
    for row in range(y, y + h):
        line = pixels[row * bytes_per_line + x * step:row * bytes_per_line + (x + w) * step]
        rows.append(0)
        for i in range(0, len(line), step):
            b, g, r = line[i], line[i + 1], line[i + 2]  # least significant byte first: blue, green, red
            rows += bytes((r, g, b))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')
    open(out, 'wb').write(png)


main()
