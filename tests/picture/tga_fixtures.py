#!/usr/bin/env python3
"""tga_fixtures.py DIR: writes TGA pictures with Pillow, each beside the same picture as PNG.

For every kind NAME, DIR/NAME.tga and DIR/NAME.png: true colour, true colour with alpha, grey,
grey with alpha and colour-mapped, each uncompressed and run-length encoded, bottom-up (Pillow's
default) and one top-down. The picture is 13 by 7 (an odd width), with runs of equal pixels for
the run-length packets and changing pixels for the raw ones.
"""
import os
import sys

from PIL import Image

WIDTH, HEIGHT = 13, 7


def rgba(x, y):
    if y % 3 == 0 and x < 9:  # a run of equal pixels
        return (200, 40, 10, 255)
    return ((x * 19 + y * 7) % 256, (y * 37) % 256, (x * y * 5 + 60) % 256, (x * 20 + y * 9) % 256)


def picture(mode):
    image = Image.new('RGBA', (WIDTH, HEIGHT))
    image.putdata([rgba(x, y) for y in range(HEIGHT) for x in range(WIDTH)])
    if mode == 'P':
        return image.convert('RGB').quantize(colors=24)
    return image.convert(mode)


def main(folder):
    kinds = [('RGB', False, -1), ('RGB', True, -1), ('RGBA', False, -1), ('RGBA', True, 1),
             ('L', False, -1), ('L', True, -1), ('LA', False, 1), ('LA', True, -1),
             ('P', False, -1), ('P', True, -1)]
    for mode, rle, orientation in kinds:
        name = '%s-%s%s' % (mode.lower(), 'rle' if rle else 'raw',
                            '-top' if orientation > 0 else '')
        image = picture(mode)
        options = {'orientation': orientation}
        if rle:
            options['compression'] = 'tga_rle'
        image.save(os.path.join(folder, name + '.tga'), **options)
        image.save(os.path.join(folder, name + '.png'))
        print(name)


if __name__ == '__main__':
    main(sys.argv[1])
