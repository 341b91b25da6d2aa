#!/usr/bin/env python3
"""pil_check.py FILE.blp LEVELDIR [--alpha]: compares a BLP1 file read by Pillow with our decoder.

LEVELDIR holds our decoder's levels as raw top-down BGRA bytes, level0.bgra, level1.bgra, ...
Checks that Pillow's BLP reader gives level 0 within +-2 of ours, and that Pillow's JPEG reader
on the shared header plus each level's chunk, with the raw (not inverted) CMYK samples read as
blue, green, red, alpha, gives every level within +-2. Exit status 0 when all agree.
With --alpha (a file with alpha bits) the BLP reader is left out: it returns colour times alpha,
so only the JPEG reader, alpha included, is compared.
"""
import io
import os
import struct
import sys

from PIL import Image

TOLERANCE = 2


def max_difference(a, b):
    if len(a) != len(b):
        return 256
    return max((abs(x - y) for x, y in zip(a, b)), default=0)


def ours(level_dir, k):
    with open(os.path.join(level_dir, 'level%d.bgra' % k), 'rb') as f:
        return f.read()


def level_streams(data):
    width, height = struct.unpack_from('<II', data, 12)
    offsets = struct.unpack_from('<16I', data, 28)
    sizes = struct.unpack_from('<16I', data, 92)
    header_size = struct.unpack_from('<I', data, 156)[0]
    header = data[160:160 + header_size]
    for k in range(16):
        if sizes[k] == 0:
            break
        size = (max(1, width >> k), max(1, height >> k))
        yield k, size, header + data[offsets[k]:offsets[k] + sizes[k]]


def raw_bgra(stream):
    im = Image.open(io.BytesIO(stream))
    if im.mode != 'CMYK':
        raise ValueError('JPEG opened as %s, want 4 components' % im.mode)
    decoder, extent, offset, args = im.tile[0]
    im.tile = [(decoder, extent, offset, ('CMYK', args[1]))]  # raw samples, not 'CMYK;I'
    im.load()
    return im.tobytes(), im.size  # CMYK bytes are our B, G, R, A in order


def compare_blp_reader(path, level_dir, failures):
    blp = Image.open(path)
    if blp.format != 'BLP':
        failures.append('Pillow opened it as %s' % blp.format)
    rgb = blp.convert('RGB').tobytes()
    level0 = ours(level_dir, 0)
    ours_rgb = bytes(v for i in range(0, len(level0), 4) for v in (level0[i + 2], level0[i + 1], level0[i]))
    d = max_difference(rgb, ours_rgb)
    print('BLP reader level 0: max difference %d' % d)
    if d > TOLERANCE:
        failures.append('BLP reader level 0 differs by %d' % d)


def main(path, level_dir, alpha):
    data = open(path, 'rb').read()
    failures = []
    if not alpha:
        compare_blp_reader(path, level_dir, failures)
    for k, size, stream in level_streams(data):
        samples, got = raw_bgra(stream)
        d = max_difference(samples, ours(level_dir, k)) if got == size else 256
        print('JPEG reader level %d %dx%d: max difference %d' % (k, size[0], size[1], d))
        if d > TOLERANCE:
            failures.append('level %d differs by %d' % (k, d))
    for f in failures:
        print('FAIL: ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    args = sys.argv[1:]
    alpha = '--alpha' in args
    args = [a for a in args if a != '--alpha']
    if len(args) != 2:
        sys.exit(__doc__)
    sys.exit(main(args[0], args[1], alpha))
