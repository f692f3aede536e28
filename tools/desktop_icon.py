#!/usr/bin/env python3
"""Draws the designer's application icon for the desktop's icon theme.

    python3 tools/desktop_icon.py [icons folder]

The folder defaults to packaging/icons beside this tool; the icon goes to
hicolor/scalable/apps (SVG) and hicolor/48x48/apps and hicolor/256x256/apps
(PNG) under it, named after the desktop entry. One list of shapes makes
both: the SVG writes them, the PNGs fill them on a canvas of four times the
size and average each 4 x 4 block, so that edges are smooth.

The icon is a report page on the design surface: a title band, a column
header, detail rows with one selected element and its grips, and a total.
Python's standard library and the canvas of wizard_pictures.py only.
"""

import os
import sys

from wizard_pictures import Canvas, png_bytes, rgb, write_bytes

ICON_NAME = "com.varnholt.qvreportbuilder"
# The shapes' coordinates lie in a square of this side.
SIDE = 256
SUPERSAMPLING = 4

BORDER = rgb("#44505f")
PAPER = rgb("#ffffff")
FOLD = rgb("#c9d3df")
BAND = rgb("#2e6db4")
HEADER = rgb("#d6e4f5")
ROW = rgb("#8d98a6")
SELECTION = rgb("#e8731f")


def _selection(left, top, right, bottom):
    """The frame and the eight grips of a selected element."""
    shapes = [("rect", left, top, right - left, 3, SELECTION), ("rect", left, bottom - 3, right - left, 3, SELECTION),
              ("rect", left, top, 3, bottom - top, SELECTION), ("rect", right - 3, top, 3, bottom - top, SELECTION)]
    middle_x = (left + right) // 2
    middle_y = (top + bottom) // 2
    for x in (left, middle_x, right):
        for y in (top, middle_y, bottom):
            if (x, y) != (middle_x, middle_y):
                shapes.append(("rect", x - 5, y - 5, 10, 10, SELECTION))
    return shapes


def icon_shapes():
    """The icon as ("polygon", points, colour) and ("rect", x, y, width,
    height, colour) shapes, painted in order."""
    shapes = [
        ("polygon", [(38, 10), (182, 10), (218, 46), (218, 246), (38, 246)], BORDER),
        ("polygon", [(45, 17), (179, 17), (211, 49), (211, 239), (45, 239)], PAPER),
        ("polygon", [(176, 17), (176, 52), (211, 52)], FOLD),
        ("rect", 62, 64, 132, 30, BAND),
        ("rect", 72, 74, 72, 10, PAPER),
        ("rect", 62, 104, 132, 16, HEADER),
    ]
    for top in (132, 154, 176):
        for left, width in ((62, 36), (106, 40), (154, 40)):
            shapes.append(("rect", left, top, width, 8, ROW))
    shapes += _selection(99, 146, 153, 170)
    shapes += [("rect", 62, 200, 132, 3, BAND), ("rect", 146, 210, 48, 10, BAND)]
    return shapes


def svg_text(shapes):
    """The shapes as an SVG document of SIDE x SIDE units."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (SIDE, SIDE, SIDE, SIDE)]
    for shape in shapes:
        colour = "#%02x%02x%02x" % shape[-1]
        if shape[0] == "polygon":
            points = " ".join("%g,%g" % point for point in shape[1])
            lines.append('  <polygon points="%s" fill="%s"/>' % (points, colour))
        else:
            _, x, y, width, height, _ = shape
            lines.append('  <rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>' % (x, y, width, height, colour))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def draw_icon(shapes, size):
    """The shapes on a transparent RGBA canvas of size x size pixels."""
    big = size * SUPERSAMPLING
    scale = big / SIDE
    canvas = Canvas(big, big, (0, 0, 0, 0))
    for shape in shapes:
        colour = shape[-1] + (255,)
        if shape[0] == "polygon":
            canvas.fill_polygon([(x * scale, y * scale) for x, y in shape[1]], colour)
        else:
            _, x, y, width, height, _ = shape
            left, top = round(x * scale), round(y * scale)
            canvas.fill_rect(left, top, round((x + width) * scale) - left, round((y + height) * scale) - top, colour)
    return _reduced(canvas, size)


def _reduced(big, size):
    """Each SUPERSAMPLING square of the big canvas averaged into one pixel,
    the colours weighted by their alpha."""
    small = Canvas(size, size, (0, 0, 0, 0))
    block = SUPERSAMPLING * SUPERSAMPLING
    for y in range(size):
        for x in range(size):
            totals = [0, 0, 0, 0]
            for row in range(y * SUPERSAMPLING, (y + 1) * SUPERSAMPLING):
                for column in range(x * SUPERSAMPLING, (x + 1) * SUPERSAMPLING):
                    r, g, b, a = big.pixel(column, row)
                    totals[0] += r * a
                    totals[1] += g * a
                    totals[2] += b * a
                    totals[3] += a
            alpha = totals[3]
            if alpha:
                pixel = tuple(round(total / alpha) for total in totals[:3]) + (round(alpha / block),)
                small.fill_rect(x, y, 1, 1, pixel)
    return small


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = arguments[0] if arguments else os.path.join(here, "..", "packaging", "icons")
    theme = os.path.join(folder, "hicolor")
    shapes = icon_shapes()
    write_bytes(os.path.join(theme, "scalable", "apps", ICON_NAME + ".svg"), svg_text(shapes).encode("utf-8"))
    for size in (48, 256):
        write_bytes(os.path.join(theme, "%dx%d" % (size, size), "apps", ICON_NAME + ".png"),
               png_bytes(draw_icon(shapes, size)))
    print("desktop_icon: 3 pictures")


if __name__ == "__main__":
    main(sys.argv[1:])
