#!/usr/bin/env python3
"""Writes COUNT distinct SIDE x SIDE RGB PNG files into FOLDER, spread over
ten subfolders, with nothing but the standard library.

usage: write_pngs.py FOLDER COUNT SIDE
"""
import os
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(side, seed):
    rows = bytearray()
    for y in range(side):
        rows.append(0)  # no filter
        for x in range(side):
            rows += bytes(((x * 4 + seed) % 256, (y * 4 + seed * 7) % 256, (x ^ y ^ seed) % 256))
    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def main():
    folder, count, side = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    for i in range(count):
        sub = os.path.join(folder, "set%d" % (i % 10))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "tex%04d.png" % i), "wb") as out:
            out.write(png(side, i))


if __name__ == "__main__":
    main()
