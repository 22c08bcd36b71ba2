#!/usr/bin/env python3
"""Writes the small images that the cross-promotion scenarios serve as downloaded icons:
tests/scenarios/promo/data/icon_N.png, a 96 x 96 tile per colour with a light disc, so that
a captured screen shows which icon it is. Run again after changing the colours."""
import os
import struct
import zlib

COLOURS = [(230, 80, 60), (60, 140, 230), (70, 190, 90), (240, 180, 40), (150, 90, 210)]
SIDE = 96


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def tile(colour):
    rows = []
    c = SIDE / 2
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            shade = 1.0 - 0.35 * y / SIDE
            r, g, b = (int(v * shade) for v in colour)
            if (x - c) ** 2 + (y - c) ** 2 < (SIDE * 0.28) ** 2:
                r, g, b = 250, 250, 245
            row += [r, g, b]
        rows.append(row)
    return png(SIDE, SIDE, rows)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "scenarios", "promo", "data")
    os.makedirs(out, exist_ok=True)
    for i, colour in enumerate(COLOURS):
        with open(os.path.join(out, "icon_%d.png" % i), "wb") as f:
            f.write(tile(colour))


if __name__ == "__main__":
    main()
