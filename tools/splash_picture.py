#!/usr/bin/env python3
"""Draws the product picture that the splash and the About box show.

    python3 tools/splash_picture.py [folder]

The folder defaults to src/designer/startup/splash beside this tool; the
picture goes there as splash.png (340 x 340 pixels) and splash@2x.png (680 x
680, for screens of two device pixels to the pixel), both from one list of
shapes: each is filled on a canvas of four times its size and every 4 x 4
block averaged into one pixel, so that edges are smooth at either size. The
lettering is drawn with the strokes of its own small alphabet below, so the
picture is the same whatever fonts the machine has.

Python's standard library and the canvas of wizard_pictures.py only.
"""

import math
import os
import sys

from wizard_pictures import Canvas, png_bytes, write_bytes

# The picture's side in pixels at 1x.
SIDE = 340
SUPERSAMPLING = 4

SKY_TOP = (13, 59, 102)
SKY_BOTTOM = (29, 111, 165)
GROUND = (246, 247, 249)
ACCENT = (230, 140, 40)
SHEET_EDGE = (20, 50, 80)
SHEET = (255, 255, 255)
FOLD = (200, 215, 230)
HEADER = (60, 130, 190)
ROWS = (170, 185, 200)
RULE = (200, 205, 212)
MAKER = (118, 118, 118)

# ---------------------------------------------------------------------------
# The alphabet: each letter as strokes (lines through points) in units of
# the letter size, the baseline at 0, upwards positive; x-height 0.52,
# capitals and ascenders 0.74, descenders to -0.22. Only the letters the
# picture writes.

X_HEIGHT = 0.52
CAP = 0.74


def _arc(cx, cy, rx, ry, start, end, steps=24):
    """The points of an elliptic arc, angles in degrees, anticlockwise from
    the right."""
    points = []
    for i in range(steps + 1):
        angle = math.radians(start + (end - start) * i / steps)
        points.append((cx + rx * math.cos(angle), cy + ry * math.sin(angle)))
    return points


def _bowl(left, right):
    """A round bowl of x-height between the two x positions."""
    return _arc((left + right) / 2, X_HEIGHT / 2, (right - left) / 2, X_HEIGHT / 2, 0, 360, 32)


def _arch(left, right, top, foot):
    """The arch of an n: up from the left at `foot`, over, down to `foot`
    at the right."""
    radius = (right - left) / 2
    centre = top - radius * 1.1
    return [(left, foot)] + _arc(left + radius, centre, radius, radius * 1.1, 180, 0)[1:] + [(right, foot)]


LETTERS = {
    " ": (0.26, []),
    "0": (0.50, [_arc(0.25, CAP / 2, 0.21, CAP / 2, 0, 360, 40)]),
    "1": (0.40, [[(0.06, CAP - 0.16), (0.24, CAP), (0.24, 0)]]),
    "B": (0.56, [[(0, 0), (0, CAP)],
                 [(0, CAP), (0.26, CAP)] + _arc(0.26, CAP - 0.175, 0.175, 0.175, 90, -90, 16) + [(0, CAP - 0.35)],
                 [(0, CAP - 0.35), (0.29, CAP - 0.35)] + _arc(0.29, 0.195, 0.195, 0.195, 90, -90, 16) + [(0, 0)]]),
    "Q": (0.76, [_arc(0.37, CAP / 2, 0.35, CAP / 2, 0, 360, 48), [(0.44, 0.16), (0.74, -0.08)]]),
    "R": (0.56, [[(0, 0), (0, CAP)],
                 [(0, CAP), (0.27, CAP)] + _arc(0.27, CAP - 0.185, 0.185, 0.185, 90, -90, 16) + [(0, CAP - 0.37)],
                 [(0.24, CAP - 0.37), (0.5, 0)]]),
    "V": (0.66, [[(0, CAP), (0.33, 0), (0.66, CAP)]]),
    "a": (0.54, [_bowl(0, 0.46), [(0.46, X_HEIGHT), (0.46, 0)]]),
    "d": (0.54, [_bowl(0, 0.46), [(0.46, CAP), (0.46, 0)]]),
    "e": (0.50, [[(0, 0.27), (0.46, 0.27)] + _arc(0.23, 0.26, 0.23, 0.26, 0, 320, 28)[1:]]),
    "h": (0.48, [[(0, 0), (0, CAP)], _arch(0, 0.44, X_HEIGHT, 0)]),
    "i": (0.12, [[(0.03, 0), (0.03, X_HEIGHT)], [(0.03, 0.67), (0.03, 0.68)]]),
    "l": (0.12, [[(0.03, 0), (0.03, CAP)]]),
    "n": (0.48, [[(0, 0), (0, X_HEIGHT)], _arch(0, 0.44, X_HEIGHT, 0)]),
    "o": (0.52, [_bowl(0, 0.48)]),
    "p": (0.54, [_bowl(0.04, 0.5), [(0.04, X_HEIGHT), (0.04, -0.22)]]),
    "r": (0.32, [[(0, 0), (0, X_HEIGHT)], [(0, 0.26)] + _arc(0.24, 0.26, 0.24, 0.26, 180, 95, 10)[1:]]),
    "t": (0.30, [[(0.1, 0.68), (0.1, 0.1)] + _arc(0.2, 0.1, 0.1, 0.1, 180, 270, 8)[1:] + [(0.28, 0)],
                 [(0, X_HEIGHT), (0.26, X_HEIGHT)]]),
    "u": (0.48, [[(0.44, 0), (0.44, X_HEIGHT)], [(x, X_HEIGHT - y) for x, y in _arch(0, 0.44, X_HEIGHT, 0)]]),
    "v": (0.50, [[(0, X_HEIGHT), (0.25, 0), (0.5, X_HEIGHT)]]),
}


class Lettering:
    """A line of text: its letters, size and stroke weight (both in
    pixels at 1x) and colour."""

    def __init__(self, text, size, weight, colour):
        self.text = text
        self.size = size
        self.weight = weight
        self.colour = colour

    def spacing(self):
        return self.weight + 0.07 * self.size

    def strokes(self, left, baseline):
        """The line's strokes in pixels at 1x, its first letter's stroke
        starting at `left`."""
        strokes = []
        x = left + self.weight / 2
        for letter in self.text:
            advance, paths = LETTERS[letter]
            for path in paths:
                strokes.append([(x + px * self.size, baseline - py * self.size) for px, py in path])
            x += advance * self.size + self.spacing()
        return strokes


# ---------------------------------------------------------------------------
# The picture as shapes


def picture_shapes():
    """The picture as ("rect", x, y, width, height, colour), ("polygon",
    points, colour), ("sky",) and ("strokes", paths, width, colour) shapes
    in pixels at 1x, painted in order."""
    shapes = [("sky",), ("rect", 0, 160, SIDE, SIDE - 160, GROUND), ("rect", 0, 160, SIDE, 3, ACCENT)]
    # A report sheet with its bands, as the program's emblem.
    left, top, width, height, fold = 125, 22, 90, 118, 18
    right, bottom = left + width, top + height
    edge = 1.5
    shapes.append(("polygon", [(left - edge / 2, top - edge / 2), (right - fold + edge / 4, top - edge / 2),
                               (right + edge / 2, top + fold - edge / 4), (right + edge / 2, bottom + edge / 2),
                               (left - edge / 2, bottom + edge / 2)], SHEET_EDGE))
    shapes.append(("polygon", [(left + edge / 2, top + edge / 2), (right - fold - edge / 4, top + edge / 2),
                               (right - edge / 2, top + fold + edge / 4), (right - edge / 2, bottom - edge / 2),
                               (left + edge / 2, bottom - edge / 2)], SHEET))
    shapes.append(("polygon", [(right - fold, top + edge / 2), (right - fold, top + fold),
                               (right - edge / 2, top + fold)], FOLD))
    inner, span = left + 10, width - 20
    shapes.append(("rect", inner, top + 24, span - 14, 12, ACCENT))
    shapes.append(("rect", inner, top + 44, span, 7, HEADER))
    for row in range(5):
        shapes.append(("rect", inner, top + 58 + row * 9, span * (0.8 if row % 2 else 1.0), 4, ROWS))
    shapes.append(("rect", inner + span / 2, bottom - 14, span / 2, 5, HEADER))
    # The product's name, the rule and the maker.
    for lettering, baseline in ((Lettering("Quavindrel 10", 21, 3.6, SKY_TOP), 199),
                                (Lettering("Report Builder", 13, 1.7, SKY_BOTTOM), 221)):
        shapes.append(("strokes", lettering.strokes(22, baseline), lettering.weight, lettering.colour))
    shapes.append(("rect", 22, 300, SIDE - 44, 1, RULE))
    maker = Lettering("Varnholt", 8.5, 1.15, MAKER)
    shapes.append(("strokes", maker.strokes(22, 320), maker.weight, maker.colour))
    return shapes


# ---------------------------------------------------------------------------
# Filling


def _stroke(canvas, path, width, colour):
    """A line through the points, `width` thick, with round ends and
    joins."""
    half = width / 2
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        if length:
            nx, ny = -(y1 - y0) / length * half, (x1 - x0) / length * half
            canvas.fill_polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)],
                                colour)
    for x, y in path:
        _dot(canvas, x, y, half, colour)


def _dot(canvas, cx, cy, radius, colour):
    """A filled circle, sampled at the pixels' centres."""
    for row in range(max(int(cy - radius), 0), min(int(math.ceil(cy + radius)) + 1, canvas.height)):
        dy = row + 0.5 - cy
        if abs(dy) >= radius:
            continue
        half = math.sqrt(radius * radius - dy * dy)
        canvas.fill_rect(int(math.ceil(cx - half - 0.5)), row,
                         int(math.ceil(cx + half - 0.5)) - int(math.ceil(cx - half - 0.5)), 1, colour)


def draw_picture(shapes, scale):
    """The shapes at `scale` device pixels to the pixel, smoothed."""
    size = SIDE * scale
    big = size * SUPERSAMPLING
    factor = scale * SUPERSAMPLING
    canvas = Canvas(big, big, GROUND)
    for shape in shapes:
        kind = shape[0]
        if kind == "sky":
            height = 160 * factor
            for row in range(height):
                amount = (row + 0.5) / height
                canvas.fill_rect(0, row, big, 1, tuple(round(a + (b - a) * amount)
                                                       for a, b in zip(SKY_TOP, SKY_BOTTOM)))
        elif kind == "rect":
            _, x, y, width, height, colour = shape
            left, top = round(x * factor), round(y * factor)
            canvas.fill_rect(left, top, round((x + width) * factor) - left, round((y + height) * factor) - top, colour)
        elif kind == "polygon":
            canvas.fill_polygon([(x * factor, y * factor) for x, y in shape[1]], shape[2])
        else:
            _, paths, width, colour = shape
            for path in paths:
                _stroke(canvas, [(x * factor, y * factor) for x, y in path], width * factor, colour)
    return _reduced(canvas, size)


def _reduced(big, size):
    """Each SUPERSAMPLING square of the big RGB canvas averaged into one
    pixel."""
    small = Canvas(size, size)
    block = SUPERSAMPLING * SUPERSAMPLING
    for y in range(size):
        rows = big.rows[y * SUPERSAMPLING:(y + 1) * SUPERSAMPLING]
        # Per channel and column, the sum of the block's rows.
        column_sums = [sum(values) for values in zip(*rows)]
        out = small.rows[y]
        for x in range(size):
            for channel in range(3):
                start = x * SUPERSAMPLING * 3 + channel
                total = sum(column_sums[start:start + SUPERSAMPLING * 3:3])
                out[x * 3 + channel] = (total + block // 2) // block
    return small


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = arguments[0] if arguments else os.path.join(here, "..", "src", "designer", "startup", "splash")
    shapes = picture_shapes()
    for scale, name in ((1, "splash.png"), (2, "splash@2x.png")):
        write_bytes(os.path.join(folder, name), png_bytes(draw_picture(shapes, scale)))
    print("splash_picture: 2 pictures")


if __name__ == "__main__":
    main(sys.argv[1:])
