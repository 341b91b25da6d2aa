#!/usr/bin/python3
"""Fixtures and the comparison of scripts/windows --test.

  windows_smoke.py fixtures DIR
      writes the pictures the smoke suite reads (a PNG with alpha under a
      Chinese name with a space, a TGA, a BMP, a sub-folder with a picture
      and a text file), the same on every run
  windows_smoke.py compare LINUX WINDOWS KELVARO_CLI
      compares the two runs' trees: exit statuses and standard output equal
      (path separators aside), every other file byte for byte, or else its
      pixels within one step per channel (BLP files decoded by the Linux
      build's KELVARO_CLI). Exits 1 on any other difference.
"""
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

TOLERANCE = 1
# make names each picture's folder after the time it was made.
MADE_AT = re.compile(r"_\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d")


def fixtures(folder):
    # Alpha from opaque to clear across, colours that change in both directions.
    png = Image.new("RGBA", (200, 150))
    png.putdata([(x * 255 // 199, y * 255 // 149, (x + y) % 256, 255 - x * 255 // 199)
                 for y in range(150) for x in range(200)])
    ImageDraw.Draw(png).ellipse((40, 30, 160, 120), fill=(250, 200, 20, 255))
    png.save(os.path.join(folder, "猫 照片.png"))
    tga = Image.new("RGB", (96, 80), (30, 60, 140))
    draw = ImageDraw.Draw(tga)
    draw.rectangle((10, 10, 60, 50), fill=(220, 40, 40))
    draw.line((0, 79, 95, 0), fill=(255, 255, 255), width=3)
    tga.save(os.path.join(folder, "picture.tga"))
    bmp = Image.new("RGB", (120, 120))
    bmp.putdata([((x * 7) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256)
                 for y in range(120) for x in range(120)])
    bmp.save(os.path.join(folder, "pattern.bmp"))
    nested = os.path.join(folder, "子文件夹")
    os.makedirs(nested, exist_ok=True)
    png.transpose(Image.Transpose.ROTATE_90).save(os.path.join(nested, "旋转.png"))
    with open(os.path.join(nested, "readme.txt"), "w") as note:
        note.write("not a picture\n")


def tree(root):
    """Relative names, the times in them made alike, to the real relative names."""
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            relative = os.path.relpath(os.path.join(folder, name), root)
            found[MADE_AT.sub("_TIME", relative)] = relative
    return found


def as_text(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    # Windows names folders with backslashes (doubled inside JSON strings)
    # and ends lines with CR LF on the console.
    text = text.replace("\r\n", "\n").replace("\\\\", "/").replace("\\", "/")
    # The runs' own folders ("/tmp/.../linux/", "Z:/tmp/.../windows/") apart.
    text = re.sub(r"(?m)^.*/(linux|windows)/out/", "out/", text)
    return MADE_AT.sub("_TIME", text)


def pixels(path, cli, scratch):
    if path.endswith(".blp"):
        decoded = os.path.join(scratch, "decoded.png")
        subprocess.run([cli, "decode", path, decoded, "--force"], check=True,
                       stdout=subprocess.DEVNULL)
        path = decoded
    with Image.open(path) as image:
        return image.size, list(image.convert("RGBA").getdata())


def largest_difference(a, b):
    return max((abs(x - y) for pa, pb in zip(a, b) for x, y in zip(pa, pb)), default=0)


def compare(linux, windows, cli):
    problems = []
    identical = close = 0
    worst = 0
    names_linux, names_windows = tree(linux), tree(windows)
    for name in sorted(names_linux.keys() ^ names_windows.keys()):
        side = "Linux" if name in names_linux else "Windows"
        problems.append(f"{name}: only the {side} run wrote it")
    with tempfile.TemporaryDirectory() as scratch:
        for name in sorted(names_linux.keys() & names_windows.keys()):
            a, b = os.path.join(linux, names_linux[name]), os.path.join(windows, names_windows[name])
            if name.endswith((".status", ".stdout")):
                text_a, text_b = as_text(a), as_text(b)
                if text_a == text_b:
                    continue
                # Workers (-j) report pictures in the order they finish them.
                if sorted(text_a.splitlines()) == sorted(text_b.splitlines()):
                    print(f"  {name}: the same lines in another order")
                    continue
                problems.append(f"{name}: Linux {text_a!r}, Windows {text_b!r}")
                continue
            with open(a, "rb") as fa, open(b, "rb") as fb:
                if fa.read() == fb.read():
                    identical += 1
                    continue
            if not name.endswith((".blp", ".png")):
                problems.append(f"{name}: differs")
                continue
            (size_a, pixels_a), (size_b, pixels_b) = pixels(a, cli, scratch), pixels(b, cli, scratch)
            difference = largest_difference(pixels_a, pixels_b) if size_a == size_b else None
            if difference is None or difference > TOLERANCE:
                problems.append(f"{name}: pixels differ (sizes {size_a} {size_b}, "
                                f"largest difference {difference})")
                continue
            close += 1
            worst = max(worst, difference)
            print(f"  {name}: bytes differ, pixels within {difference}")
    print(f"  {identical} files byte for byte the same, {close} within {worst} per channel "
          f"after decoding, {len(problems)} other differences")
    for problem in problems:
        print("  DIFFERENT " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "fixtures":
        fixtures(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "compare":
        sys.exit(compare(*sys.argv[2:]))
    else:
        sys.exit(__doc__)
