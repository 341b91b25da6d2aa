#!/usr/bin/env python3
"""texture_pil.py DIR: writes textures with Pillow into DIR, then decodes every texture there.

Written: blp2-palette-rgb.blp and blp2-palette-rgba.blp (Pillow's BLP2 writer: a paletted
picture, its alpha, if any, in the palette), dds-rgba.dds and dds-rgb.dds (its DDS writer).
Then every .blp and .dds file in DIR, these and those the test wrote before, is read by
Pillow and written beside it as NAME.rgba: width and height as two little-endian u32, then
the picture's RGBA bytes, top-down. A file Pillow refuses gets no .rgba. Prints the names.
"""
import os
import struct
import sys

from PIL import Image

WIDTH, HEIGHT = 13, 7


def picture():
    image = Image.new('RGBA', (WIDTH, HEIGHT))
    image.putdata([((x * 19 + y * 7) % 256, (y * 37) % 256, (x * y * 5 + 60) % 256,
                    255 if x < 4 else (x * 20 + y * 9) % 256)
                   for y in range(HEIGHT) for x in range(WIDTH)])
    return image


def write(folder):
    image = picture()
    image.convert('RGB').quantize(colors=40).save(
        os.path.join(folder, 'blp2-palette-rgb.blp'), 'BLP', blp_version='BLP2')
    image.quantize(colors=40).save(
        os.path.join(folder, 'blp2-palette-rgba.blp'), 'BLP', blp_version='BLP2')
    image.save(os.path.join(folder, 'dds-rgba.dds'), 'DDS')
    image.convert('RGB').save(os.path.join(folder, 'dds-rgb.dds'), 'DDS')


def decode(folder):
    for name in sorted(os.listdir(folder)):
        if not name.endswith(('.blp', '.dds')):
            continue
        try:
            image = Image.open(os.path.join(folder, name))
            image.load()
        except Exception as error:  # a file Pillow does not read: none to compare with
            print('%s: refused (%s)' % (name, error))
            continue
        with open(os.path.join(folder, name + '.rgba'), 'wb') as out:
            out.write(struct.pack('<II', *image.size))
            out.write(image.convert('RGBA').tobytes())
        print(name)


if __name__ == '__main__':
    write(sys.argv[1])
    decode(sys.argv[1])
