#!/usr/bin/env python3
"""Draws Quilldesk's pictures: the toolbar images as 16-colour pixel art (standard library only)
and the splash logo, the maker's logo and the program icon with ImageMagick's convert. Run from anywhere; the files are
written beside this script."""

import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The sixteen colours of the period's display, fuchsia standing for "transparent" as the
# image lists of the time used a mask colour.
PALETTE = {
    ".": (255, 0, 255), "k": (0, 0, 0), "m": (128, 0, 0), "g": (0, 128, 0),
    "o": (128, 128, 0), "n": (0, 0, 128), "p": (128, 0, 128), "t": (0, 128, 128),
    "s": (192, 192, 192), "d": (128, 128, 128), "r": (255, 0, 0), "l": (0, 255, 0),
    "y": (255, 255, 0), "b": (0, 0, 255), "c": (0, 255, 255), "w": (255, 255, 255),
}
ORDER = list(PALETTE)


class Canvas:
    def __init__(self, size=20):
        self.size = size
        self.rows = [["."] * size for _ in range(size)]

    def px(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.rows[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px(x, y, c)

    def box(self, x0, y0, x1, y1, edge, inside):
        self.fill(x0, y0, x1, y1, edge)
        self.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside)

    def points(self, pts, c):
        for x, y in pts:
            self.px(x, y, c)


def write_png(path, canvas):
    """A 4-bit indexed PNG with the mask colour transparent."""
    raw = b""
    for row in canvas.rows:
        indices = [ORDER.index(c) for c in row]
        if len(indices) % 2:
            indices.append(0)
        raw += b"\0" + bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 4, 3, 0, 0, 0)
    plte = b"".join(bytes(PALETTE[c]) for c in ORDER)
    trns = bytes([0])  # index 0, the mask colour, is fully transparent
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte)
                  + chunk(b"tRNS", trns) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


def page(c, x0, y0, x1, y1):
    """A white page with a folded top-right corner."""
    c.box(x0, y0, x1, y1, "k", "w")
    fold = 3
    for i in range(fold + 1):
        c.fill(x1 - fold + i, y0, x1, y0 + i - 1, ".")
    c.points([(x1 - fold + i, y0 + i) for i in range(fold + 1)], "k")
    c.fill(x1 - fold, y0, x1 - fold, y0 + fold, "k")
    c.fill(x1 - fold, y0 + fold, x1, y0 + fold, "k")
    c.points([(x1 - fold + 1, y0 + 1), (x1 - fold + 1, y0 + 2), (x1 - fold + 2, y0 + 2)], "s")


def open_folder(c):
    """An open folder with a page standing in it."""
    c.box(1, 6, 14, 17, "o", "y")
    c.box(2, 4, 7, 6, "o", "y")
    c.fill(3, 6, 6, 6, "y")
    c.box(4, 2, 11, 12, "k", "w")
    c.points([(6, 5), (7, 5), (8, 5), (9, 5), (6, 7), (7, 7), (8, 7), (6, 9), (7, 9), (8, 9), (9, 9)],
             "d")
    for y in range(10, 18):
        shift = round((y - 10) * 4 / 7)
        left, right = 5 - shift, 18 - shift
        c.fill(left, y, right, y, "y")
        c.px(left, y, "o")
        c.px(right, y, "k")
    c.fill(5, 10, 18, 10, "o")
    c.fill(1, 17, 14, 17, "k")
    c.fill(1, 10, 1, 17, "o")


def new_page():
    c = Canvas()
    page(c, 4, 1, 16, 18)
    return c


def open_configuration():
    c = Canvas()
    open_folder(c)
    arc = [(12, 3), (13, 2), (14, 1), (15, 1), (16, 1), (17, 2), (18, 3), (18, 4)]
    c.points(arc, "n")
    c.points([(x, y + 1) for x, y in arc[2:5]], "b")
    c.fill(16, 5, 19, 5, "n")
    c.fill(17, 6, 18, 6, "n")
    c.px(17, 7, "n")
    c.px(18, 7, "n")
    return c


def open_default_configuration():
    c = Canvas()
    open_folder(c)
    tick = [(13, 4), (14, 5), (15, 6), (16, 5), (17, 4), (18, 3), (19, 2)]
    c.points([(x, y - 1) for x, y in tick], "l")
    c.points(tick, "g")
    c.points([(x, y + 1) for x, y in tick], "g")
    return c


def save_configuration():
    c = Canvas()
    page(c, 8, 0, 18, 11)
    c.points([(10, 3), (11, 3), (12, 3), (10, 5), (11, 5), (12, 5), (13, 5), (14, 5), (15, 5)], "d")
    c.box(1, 6, 14, 19, "k", "n")
    c.px(14, 6, ".")
    c.px(13, 7, "k")
    c.box(3, 6, 11, 11, "k", "w")
    c.fill(4, 8, 10, 8, "s")
    c.fill(4, 10, 10, 10, "s")
    c.box(4, 14, 11, 19, "k", "s")
    c.fill(8, 15, 9, 18, "n")
    return c


def convert(*args):
    subprocess.run(["convert", *args], check=True)


SERIF = "Liberation-Serif-Bold-Italic"
SERIF_PLAIN = "Liberation-Serif"


def quill(scale, dx, dy):
    """Drawing commands for a quill pointing down to the left, in a 100-unit box."""
    def pt(x, y):
        return f"{dx + x * scale:.1f},{dy + y * scale:.1f}"

    vane = " ".join(pt(x, y) for x, y in [(18, 88), (30, 62), (48, 36), (70, 14), (96, 2),
                                           (88, 26), (70, 48), (50, 66), (30, 80)])
    inner = " ".join(pt(x, y) for x, y in [(26, 78), (46, 50), (70, 24), (90, 8), (66, 40),
                                            (44, 64)])
    return [
        "-stroke", "#303060", "-strokewidth", str(max(1, scale * 1.2)), "-fill", "#f4f4ff",
        "-draw", f"polygon {vane}",
        "-stroke", "none", "-fill", "#c8cce8", "-draw", f"polygon {inner}",
        "-stroke", "#303060", "-strokewidth", str(max(1, scale * 1.4)),
        "-draw", f"line {pt(12, 96)} {pt(92, 6)}",
        "-stroke", "#101010", "-strokewidth", str(max(1, scale * 2.4)),
        "-draw", f"line {pt(8, 100)} {pt(18, 88)}",
    ]


def splash_logo(path):
    """211 x 180: the name, a quill whose nib leads a cable to a plug at its socket."""
    convert(
        "-size", "211x180", "gradient:#ffffff-#dfe5f2",
        *quill(0.95, 10, 4),
        "-stroke", "#202040", "-strokewidth", "3", "-fill", "none",
        "-draw", "bezier 18,98 40,112 92,70 128,86",
        "-stroke", "#202040", "-strokewidth", "1", "-fill", "#8890a8",
        "-draw", "roundrectangle 126,76 150,96 3,3",
        "-fill", "#c0c0c0", "-draw", "rectangle 150,80 160,83", "-draw", "rectangle 150,89 160,92",
        "-fill", "#e8e8e8", "-draw", "roundrectangle 164,66 196,106 5,5",
        "-fill", "#303030", "-draw", "rectangle 168,79 172,84", "-draw", "rectangle 168,88 172,93",
        "-stroke", "none", "-fill", "#000080", "-font", SERIF, "-pointsize", "40",
        "-gravity", "north", "-annotate", "+0+112", "Quillet",
        "-fill", "#404040", "-font", SERIF_PLAIN, "-pointsize", "11",
        "-annotate", "+0+158", "Winsock switcher  \u00b7  Version 1.1",
        "-stroke", "#000080", "-strokewidth", "1", "-draw", "line 20,154 191,154",
        "+dither", "-colors", "256", "PNG8:" + path)


def maker_logo(path):
    """73 x 33: the head of a fennec fox, the maker's emblem; the About window writes "nick"
    beside it, so that the two read "Fennick"."""
    outline, fur, ear, cheek, dark = "#5a3c1c", "#e3b877", "#f2b8a8", "#fbf1dc", "#201008"
    convert(
        "-size", "73x33", "xc:none",
        "-stroke", outline, "-strokewidth", "1", "-fill", fur,
        "-draw", "polygon 27,17 3,1 8,13 20,24", "-draw", "polygon 45,17 69,1 64,13 52,24",
        "-stroke", "none", "-fill", ear,
        "-draw", "polygon 25,16 8,5 11,12 20,21", "-draw", "polygon 47,16 64,5 61,12 52,21",
        "-stroke", outline, "-fill", fur,
        "-draw", "polygon 22,14 36,11 50,14 54,21 43,28 36,32 29,28 18,21",
        "-stroke", "none", "-fill", cheek, "-draw", "polygon 26,22 36,20 46,22 41,28 36,31 31,28",
        "-fill", dark, "-draw", "ellipse 29,18 2,2 0,360", "-draw", "ellipse 43,18 2,2 0,360",
        "-draw", "polygon 34,29 38,29 36,32",
        "-fill", "white", "-draw", "point 29,17", "-draw", "point 43,17",
        "PNG32:" + path)


def program_icon(path, size):
    s = size / 48
    convert(
        "-size", f"{size}x{size}", "xc:none",
        "-stroke", "#000000", "-strokewidth", str(max(1, s)), "-fill", "#ffff80",
        "-draw", f"roundrectangle {2*s},{26*s} {30*s},{45*s} {3*s},{3*s}",
        "-fill", "#000000", "-draw", f"rectangle {9*s},{32*s} {12*s},{38*s}",
        "-draw", f"rectangle {20*s},{32*s} {23*s},{38*s}",
        *quill(0.34 * s, 14 * s, 1 * s),
        "PNG32:" + path)


def main():
    images = {"i1": new_page, "i2": open_configuration, "i3": open_default_configuration,
              "i4": save_configuration}
    for key, draw in images.items():
        write_png(os.path.join(HERE, f"toolbar_{key}.png"), draw())
    splash_logo(os.path.join(HERE, "splash.png"))
    maker_logo(os.path.join(HERE, "fennick.png"))
    for size in (32, 48, 128, 256):
        program_icon(os.path.join(HERE, f"quilldesk_{size}.png"), size)


if __name__ == "__main__":
    main()
