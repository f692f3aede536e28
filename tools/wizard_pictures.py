#!/usr/bin/env python3
"""Draws the pictures the shipped wizards show.

    python3 tools/wizard_pictures.py [wizards folder]

The folder defaults to data/Wizards beside this tool. The previews of the
layout, style and theme choices follow the files themselves: a layout's
header style, group content and group flag, a style's title band, caption
template and "SubTitle" style, and the colours of a theme's style sheet.

Every choice gets its own preview (drawn with the default choices of the
other two lists) and one keyed preview per combination with the other two
lists: beside the picture P.png, the folder P holds X/Y.png, X and Y being
the picture names of the other two choices in the order layout, style,
theme. So the layout picture "tabular.png" has "tabular/classic/slate.png"
for the style "classic.png" and the theme "slate.png".

A chart sub-type button's picture follows its sub-type file too: the chart
its chart and series attributes ask for (stacked or not, across or upright,
the series type, paint style, markers and value labels), drawn on white.

The writers and the canvas are plain functions so that other pictures (a
chart type's buttons, say) are drawn with them too: Canvas, write_png and
write_bmp. Python's standard library only.
"""

import configparser
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

# ---------------------------------------------------------------------------
# Colours and the canvas


def rgb(text):
    """The colour of "#RRGGBB" as an (r, g, b) tuple."""
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(first, second, amount):
    """The colour `amount` (0 to 1) of the way from first to second."""
    return tuple(round(a + (b - a) * amount) for a, b in zip(first, second))


WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


class Canvas:
    """A picture of RGB pixels, or of RGBA pixels when the background has
    an alpha value, with a few shapes; coordinates outside the picture are
    cut off. Colours have as many values as the background."""

    def __init__(self, width, height, background=WHITE):
        self.width = width
        self.height = height
        self.channels = len(background)
        self.rows = [bytearray(bytes(background) * width) for _ in range(height)]

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[self.channels * x:self.channels * (x + 1)])

    def _span(self, y, x0, x1, color):
        if not 0 <= y < self.height:
            return
        x0 = max(x0, 0)
        x1 = min(x1, self.width)
        if x0 < x1:
            self.rows[y][self.channels * x0:self.channels * x1] = bytes(color) * (x1 - x0)

    def fill_rect(self, x, y, width, height, color):
        for row in range(y, y + height):
            self._span(row, x, x + width, color)

    def rect(self, x, y, width, height, color):
        """The outline of a rectangle, one pixel wide."""
        self.fill_rect(x, y, width, 1, color)
        self.fill_rect(x, y + height - 1, width, 1, color)
        self.fill_rect(x, y, 1, height, color)
        self.fill_rect(x + width - 1, y, 1, height, color)

    def line(self, x0, y0, x1, y1, color, width=1):
        """A straight line; `width` pixels thick (square pen)."""
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        low = -(width // 2)
        for step in range(steps + 1):
            x = round(x0 + (x1 - x0) * step / steps)
            y = round(y0 + (y1 - y0) * step / steps)
            self.fill_rect(x + low, y + low, width, width, color)

    def fill_polygon(self, points, color):
        """Fills the polygon through the points (x, y), even-odd rule,
        sampling each pixel at its centre."""
        top = max(int(min(y for _, y in points)), 0)
        bottom = min(int(math.ceil(max(y for _, y in points))), self.height)
        edges = list(zip(points, points[1:] + points[:1]))
        for row in range(top, bottom):
            centre = row + 0.5
            crossings = sorted(x0 + (centre - y0) * (x1 - x0) / (y1 - y0)
                               for (x0, y0), (x1, y1) in edges
                               if (y0 <= centre < y1) or (y1 <= centre < y0))
            for start, end in zip(crossings[::2], crossings[1::2]):
                self._span(row, int(math.ceil(start - 0.5)), int(math.ceil(end - 0.5)), color)

    def fill_ellipse(self, x, y, width, height, color):
        """Fills the ellipse inside the rectangle."""
        rx, ry = width / 2, height / 2
        cx, cy = x + rx, y + ry
        for row in range(y, y + height):
            dy = (row + 0.5 - cy) / ry
            if abs(dy) >= 1:
                continue
            half = rx * math.sqrt(1 - dy * dy)
            self._span(row, int(math.ceil(cx - half - 0.5)), int(math.ceil(cx + half - 0.5)), color)

    def fill_round_rect(self, x, y, width, height, radius, color):
        """A rectangle with rounded corners of that radius."""
        self.fill_rect(x + radius, y, width - 2 * radius, height, color)
        self.fill_rect(x, y + radius, width, height - 2 * radius, color)
        for cx, cy in ((x, y), (x + width - 2 * radius, y), (x, y + height - 2 * radius),
                       (x + width - 2 * radius, y + height - 2 * radius)):
            self.fill_ellipse(cx, cy, 2 * radius, 2 * radius, color)


# ---------------------------------------------------------------------------
# Writers


def _png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png_bytes(canvas):
    """The canvas as a PNG file: 8-bit RGB or RGBA, no filter, nothing that
    changes from one run to the next."""
    raw = b"".join(b"\x00" + bytes(row) for row in canvas.rows)
    color_type = 6 if canvas.channels == 4 else 2
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _png_chunk(b"IHDR", header) +
            _png_chunk(b"IDAT", zlib.compress(raw, 9)) + _png_chunk(b"IEND", b""))


def bmp_bytes(canvas):
    """An RGB canvas as a 24-bit Windows bitmap (rows bottom up, BGR, each
    row padded to four bytes)."""
    stride = (canvas.width * 3 + 3) & ~3
    padding = b"\x00" * (stride - canvas.width * 3)
    pixels = bytearray()
    for row in reversed(canvas.rows):
        for x in range(canvas.width):
            r, g, b = row[3 * x:3 * x + 3]
            pixels += bytes((b, g, r))
        pixels += padding
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def write_png(path, canvas):
    write_bytes(path, png_bytes(canvas))


def write_bmp(path, canvas):
    write_bytes(path, bmp_bytes(canvas))


# ---------------------------------------------------------------------------
# The choice files as the previews need them


class Choice:
    """One layout, style or theme file: its picture and what its preview
    shows."""

    def __init__(self, folder, file_name):
        self.path = os.path.join(folder, file_name)
        self.root = ElementTree.parse(self.path).getroot()
        picture = self.root.get("displayImage", "").replace("\\", "/")
        self.picture = os.path.normpath(os.path.join(folder, picture)) if picture else ""
        self.key = os.path.splitext(os.path.basename(self.picture))[0]
        self.is_default = self.root.get("isDefault") == "true"
        self.is_group_layout = self.root.get("isGroupLayout") == "true"

    def option(self, name, default):
        """A layout option: the last child that sets it wins."""
        value = default
        for child in self.root:
            value = child.get(name, value)
        return value


def read_choices(wizards, kind):
    folder = os.path.join(wizards, kind)
    if not os.path.isdir(folder):
        return []
    return [Choice(folder, name) for name in sorted(os.listdir(folder)) if name.endswith(".xml")]


def default_choice(choices):
    return next((choice for choice in choices if choice.is_default), choices[0])


def theme_palette(theme):
    """The colours the theme's sheet gives its styles: {style: {property:
    colour}}."""
    sheet = os.path.join(os.path.dirname(theme.path), theme.root.get("css", ""))
    with open(sheet, encoding="utf-8") as file:
        text = re.sub(r"/\*.*?\*/", "", file.read(), flags=re.S)
    palette = {}
    for name, body in re.findall(r"([\w-]+)\s*\{([^}]*)\}", text):
        palette[name] = {key.strip(): value.strip()
                         for key, _, value in (part.partition(":") for part in body.split(";")) if value.strip()}
    return palette


class Look:
    """What a preview draws with: the colours and the shape of the chosen
    style and theme."""

    def __init__(self, style, theme):
        palette = theme_palette(theme)

        def colour(style_name, prop, fallback):
            value = palette.get(style_name, {}).get(prop)
            return rgb(value) if value and value.startswith("#") else fallback

        self.title = colour("Title", "color", BLACK)
        self.band = colour("TitleBand", "background-color", self.title)
        self.on_band = colour("TitleOnBand", "color", WHITE)
        self.heading = colour("Heading", "color", BLACK)
        self.header_text = colour("ColumnHeader", "color", BLACK)
        self.header_fill = colour("ColumnHeader", "background-color", WHITE)
        self.total = colour("Total", "color", BLACK)
        self.page_text = colour("PageText", "color", (128, 128, 128))
        self.value = (118, 124, 132)
        root = style.root
        subtitle = next((node for node in root.iter("style") if node.get("name") == "SubTitle"), None)
        self.subtitle = rgb(subtitle.get("forecolor")) if subtitle is not None and subtitle.get("forecolor") else BLACK
        title = next((node for node in root.findall("title") if node.get("onNewPage") != "true"), None)
        self.banner = title is not None and title.find(".//rectangle") is not None
        caption = root.find("baseStaticText/staticText/reportElement")
        self.header_strip = caption is not None and caption.get("style") == "ColumnHeader"


# ---------------------------------------------------------------------------
# Drawings


def _widths(seed, count, low, high):
    """Stable pseudo-random bar lengths, so that rows differ but every run
    draws the same picture."""
    values = []
    for i in range(count):
        seed = (seed * 1103515245 + 12345 + i) & 0x7FFFFFFF
        values.append(low + seed % (high - low + 1))
    return values


def _text(canvas, x, y, width, color, height=2):
    """A line of text, drawn as a bar."""
    canvas.fill_rect(x, y, max(width, 1), height, color)


def _page(canvas, x, y, width, height):
    """A sheet with a shadow and a folded top right corner; the content
    area's left, right and top."""
    canvas.fill_rect(x + 2, y + 2, width, height, (176, 182, 190))
    canvas.fill_rect(x, y, width, height, WHITE)
    canvas.rect(x, y, width, height, (150, 156, 164))
    fold = 8
    corner = x + width - 1
    canvas.fill_polygon([(corner - fold, y), (corner + 1, y), (corner + 1, y + fold + 1)], canvas.pixel(0, 0))
    canvas.fill_polygon([(corner - fold, y), (corner - fold, y + fold + 1), (corner + 1, y + fold + 1)],
                        (222, 226, 231))
    canvas.line(corner - fold, y, corner, y + fold, (150, 156, 164))
    return x + 7, x + width - 7, y + 5


def _title(canvas, look, left, right, top):
    width = right - left
    if look.banner:
        canvas.fill_rect(left, top, width, 13, look.band)
        _text(canvas, left + 4, top + 5, width // 2, look.on_band, 3)
        top += 16
    else:
        _text(canvas, left + width // 4, top + 2, width // 2, look.title, 4)
        canvas.fill_rect(left, top + 9, width, 1, look.title)
        top += 13
    _text(canvas, left + (0 if look.banner else width * 3 // 8), top, width // 4, look.page_text, 1)
    return top + 5


def _captions(canvas, look, columns, top, right):
    if look.header_strip:
        canvas.fill_rect(columns[0][0] - 2, top - 2, right - columns[0][0] + 4, 6, look.header_fill)
        color = look.header_text
    else:
        color = look.heading
        canvas.fill_rect(columns[0][0], top + 4, right - columns[0][0], 1, color)
    for x, width in columns:
        _text(canvas, x, top, width * 2 // 3, color)
    return top + 7


def _rows(canvas, look, columns, top, count, seed):
    for row in range(count):
        lengths = _widths(seed + row, len(columns), 6, 100)
        for index, (x, width) in enumerate(columns):
            length = max(width * lengths[index] // 100 - 2, 3)
            # The last column holds numbers: right-aligned.
            start = x + width - length - 2 if index == len(columns) - 1 else x
            _text(canvas, start, top, length, look.value)
        top += 5
    return top


def _totals(canvas, look, columns, top):
    x, width = columns[-1]
    canvas.fill_rect(x, top, width - 2, 1, look.total)
    _text(canvas, x + width // 3, top + 2, width * 2 // 3 - 2, look.total)
    return top + 6


def _columns(left, right, count):
    width = (right - left) // count
    return [(left + i * width, width) for i in range(count)]


def _tabular(canvas, look, left, right, top, bottom):
    columns = _columns(left, right, 4)
    top = _captions(canvas, look, columns, top, right)
    rows = max((bottom - top - 8) // 5, 1)
    top = _rows(canvas, look, columns, top, rows, 7)
    _totals(canvas, look, columns, top)


def _grouped(canvas, look, layout, left, right, top, bottom):
    below = layout.option("headerStyle", "AboveContent") == "BelowContent"
    content = layout.option("groupContent", "Field")
    indent = 8
    columns = _columns(left + indent, right, 3)
    for group in range(2):
        if top + 14 > bottom:
            break

        def group_row(top):
            x = left
            if content in ("Label", "Both"):
                _text(canvas, x, top, 12, look.subtitle, 3)
                x += 15
            if content in ("Field", "Both"):
                _text(canvas, x, top, 22 + 6 * group, look.subtitle, 3)
            return top + 6

        if below:
            top = group_row(top)
            top = _captions(canvas, look, columns, top, right)
        else:
            top = _captions(canvas, look, columns, top, right)
            top = group_row(top)
        top = _rows(canvas, look, columns, top, 3 + group, 3 + 5 * group)
        top = _totals(canvas, look, columns, top) + 2


def _cards(canvas, look, left, right, top, bottom):
    labels = left + (right - left) // 3
    for card in range(3):
        if top + 16 > bottom:
            break
        canvas.fill_rect(left, top, right - left, 1, look.heading)
        top += 3
        for row, length in enumerate(_widths(card + 11, 4, 20, 95)):
            caption = 8 + (row * 5) % 9
            color = look.header_text if look.header_strip else look.heading
            if look.header_strip:
                canvas.fill_rect(left, top - 1, labels - left, 4, look.header_fill)
            _text(canvas, labels - caption - 2, top, caption, color)
            _text(canvas, labels + 3, top, (right - labels - 3) * length // 100, look.value)
            top += 5
        top += 2


def draw_preview(layout, look, width=160, height=120):
    """A page of the report the three choices make, its top part."""
    canvas = Canvas(width, height, (236, 239, 243))
    left, right, top = _page(canvas, 10, 6, width - 20, height)
    top = _title(canvas, look, left, right, top)
    bottom = height - 4
    if layout.option("headerStyle", "AboveContent") not in ("AboveContent", "BelowContent"):
        _cards(canvas, look, left, right, top, bottom)
    elif layout.is_group_layout:
        _grouped(canvas, look, layout, left, right, top, bottom)
    else:
        _tabular(canvas, look, left, right, top, bottom)
    return canvas


def draw_label_sheet(width=145, height=97):
    """A sheet of address labels, three across."""
    canvas = Canvas(width, height, (236, 239, 243))
    left, right, top = _page(canvas, 26, 4, width - 52, height)
    across, gap = 3, 3
    label_width = (right - left + 6 - gap * (across - 1)) // across
    ink = (74, 96, 122)
    for row in range(7):
        y = top + row * 13
        for column in range(across):
            x = left - 3 + column * (label_width + gap)
            canvas.fill_round_rect(x, y, label_width, 11, 2, (220, 232, 244))
            for line, length in enumerate(_widths(row * 3 + column, 3, 40, 85)):
                _text(canvas, x + 3, y + 2 + 3 * line, (label_width - 6) * length // 100, ink, 1)
    return canvas


def _gallery_report(layouts, styles, themes):
    """A grouped report in the default looks, shown in the gallery."""
    group = next((choice for choice in layouts if choice.is_group_layout and choice.is_default), layouts[0])
    return draw_preview(group, Look(default_choice(styles), default_choice(themes)), 145, 97)


# ---------------------------------------------------------------------------


# ---------------------------------------------------------------------------
# Chart sub-type buttons

# The series colours of the sub-type pictures, first series first.
CHART_COLOURS = [rgb("#3366CC"), rgb("#DC3912"), rgb("#109618")]
AXIS = (64, 64, 64)


def _attributes(text):
    """An attribute text "name=value;..." as a dictionary of lower-case names."""
    pairs = (part.partition("=") for part in text.split(";"))
    return {name.strip().lower(): value.strip() for name, _, value in pairs if name.strip()}


def _bar(canvas, x, y, width, height, color, paint):
    """One bar; "shade" darkens its far half, "raise" gives it a light and a
    dark edge."""
    if width <= 0 or height <= 0:
        return
    canvas.fill_rect(x, y, width, height, color)
    if paint == "shade":
        canvas.fill_rect(x + width // 2, y, width - width // 2, height, mix(color, BLACK, 0.3))
    elif paint == "raise":
        canvas.fill_rect(x, y, width, 1, mix(color, WHITE, 0.5))
        canvas.fill_rect(x, y, 1, height, mix(color, WHITE, 0.5))
        canvas.fill_rect(x, y + height - 1, width, 1, mix(color, BLACK, 0.5))
        canvas.fill_rect(x + width - 1, y, 1, height, mix(color, BLACK, 0.5))


def _marker(canvas, x, y, style, color):
    if style == "circle":
        canvas.fill_ellipse(x - 2, y - 2, 5, 5, color)
    elif style == "diamond":
        canvas.fill_polygon([(x, y - 3), (x + 3, y), (x, y + 3), (x - 3, y)], color)
    elif style == "letterx":
        canvas.line(x - 2, y - 2, x + 2, y + 2, color)
        canvas.line(x - 2, y + 2, x + 2, y - 2, color)
    else:
        canvas.fill_rect(x - 2, y - 2, 5, 5, color)


# Each series' values, 0 to 1, at four items.
_SERIES_VALUES = [[0.45, 0.75, 0.55, 0.9], [0.25, 0.4, 0.3, 0.5]]


def _bars(canvas, chart, paint, area):
    left, top, right, bottom = area
    across = chart.get("orientation") == "horizontal"
    stacked = chart.get("stacked", "no")
    items = len(_SERIES_VALUES[0])
    length = (bottom - top) if not across else (right - left)
    slot = ((right - left) if not across else (bottom - top)) // items
    for item in range(items):
        values = [series[item] for series in _SERIES_VALUES]
        if stacked == "percent":
            total = sum(values)
            values = [value / total for value in values]
        elif stacked == "yes":
            values = [value * 0.6 for value in values]
        start = 0
        for number, value in enumerate(values):
            size = max(round(value * length), 1)
            thick = slot - 2 if stacked in ("yes", "percent") else (slot - 2) // 2
            offset = 1 + (0 if stacked in ("yes", "percent") else number * thick)
            if across:
                _bar(canvas, left + start, top + item * slot + offset, size, thick, CHART_COLOURS[number], paint)
            else:
                _bar(canvas, left + item * slot + offset, bottom - start - size, thick, size, CHART_COLOURS[number],
                     paint)
            if stacked in ("yes", "percent"):
                start += size


def _areas(canvas, chart, area):
    left, top, right, bottom = area
    stacked = chart.get("stacked", "no")
    items = len(_SERIES_VALUES[0])
    xs = [left + (right - left) * item // (items - 1) for item in range(items)]
    base = [0.0] * items
    layers = []
    for series in _SERIES_VALUES:
        values = list(series)
        if stacked == "percent":
            values = [value / sum(column) for value, column in zip(series, zip(*_SERIES_VALUES))]
        tops = [low + value for low, value in zip(base, values)] if stacked != "no" else values
        layers.append((list(base) if stacked != "no" else [0.0] * items, tops))
        if stacked != "no":
            base = tops
    scale = max(max(tops) for _, tops in layers)
    height = bottom - top
    # Overlapping areas: the larger first series behind the second.
    for number, (lows, tops) in enumerate(layers):
        upper = [(x, bottom - value / scale * height) for x, value in zip(xs, tops)]
        lower = [(x, bottom - value / scale * height) for x, value in zip(xs, lows)]
        canvas.fill_polygon(upper + lower[::-1], CHART_COLOURS[number])


def _lines(canvas, kind, series_attributes, area):
    left, top, right, bottom = area
    items = len(_SERIES_VALUES[0])
    marker = series_attributes.get("markerstyle")
    labelled = series_attributes.get("datalabelstyle") == "value"
    for number, values in enumerate(_SERIES_VALUES):
        color = CHART_COLOURS[number]
        points = [(left + 2 + (right - left - 4) * item // (items - 1), round(bottom - 2 - value * (bottom - top - 6)))
                  for item, value in enumerate(values)]
        if kind == "curve":
            path = []
            for (x0, y0), (x1, y1) in zip(points, points[1:]):
                for step in range(8):
                    t = step / 8
                    eased = (1 - math.cos(math.pi * t)) / 2
                    path.append((round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * eased)))
            path.append(points[-1])
        elif kind == "step":
            path = [points[0]]
            for (x0, y0), (x1, y1) in zip(points, points[1:]):
                path += [(x1, y0), (x1, y1)]
        else:
            path = points
        if kind != "scatter":
            for (x0, y0), (x1, y1) in zip(path, path[1:]):
                canvas.line(x0, y0, x1, y1, color)
        for x, y in points:
            if marker or kind == "scatter":
                _marker(canvas, x, y, marker, color)
            if labelled:
                canvas.fill_rect(x - 2, y - 5, 4, 1, AXIS)


def _pie(canvas, series_attributes, width, height):
    size = min(width, height) - 4
    cx, cy = width / 2, height / 2
    radius = size / 2
    shares = [0.45, 0.3, 0.25]
    labelled = series_attributes.get("datalabelstyle") == "value"
    start = -math.pi / 2
    for number, share in enumerate(shares):
        end = start + share * 2 * math.pi
        steps = max(int(share * 32), 2)
        points = [(cx, cy)] + [(cx + radius * math.cos(start + (end - start) * s / steps),
                                cy + radius * math.sin(start + (end - start) * s / steps)) for s in range(steps + 1)]
        canvas.fill_polygon(points, CHART_COLOURS[number])
        if series_attributes.get("paintstyle") == "shade":
            inner = [(cx, cy)] + [(cx + radius * 0.5 * math.cos(start + (end - start) * s / steps),
                                   cy + radius * 0.5 * math.sin(start + (end - start) * s / steps))
                                  for s in range(steps + 1)]
            canvas.fill_polygon(inner, mix(CHART_COLOURS[number], WHITE, 0.4))
        if labelled:
            middle = (start + end) / 2
            x, y = cx + (radius + 2) * math.cos(middle), cy + (radius + 2) * math.sin(middle)
            canvas.fill_rect(round(x) - 1, round(y), 3, 1, AXIS)
        start = end


def draw_chart_subtype(chart_text, series_text, width=40, height=30):
    """The picture of a sub-type button: the chart its attribute texts ask
    for, on fuchsia (the button's transparent colour)."""
    canvas = Canvas(width, height, WHITE)
    chart = _attributes(chart_text)
    series = _attributes(series_text)
    kind = series.get("type", "bar")
    if kind == "pie":
        _pie(canvas, series, width, height)
        return canvas
    area = (4, 2, width - 2, height - 4)
    canvas.fill_rect(3, 2, 1, height - 5, AXIS)
    canvas.fill_rect(3, height - 4, width - 5, 1, AXIS)
    if kind == "bar":
        _bars(canvas, chart, series.get("paintstyle"), area)
    elif kind == "area":
        _areas(canvas, chart, area)
    else:
        _lines(canvas, kind, series, area)
    return canvas


def draw_chart_subtypes(wizards):
    """Draws the picture every chart sub-type file names; gives their number."""
    folder = os.path.join(wizards, "ChartSubTypes")
    written = 0
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if not name.endswith(".ini"):
            continue
        ini = configparser.ConfigParser(interpolation=None, strict=False)
        with open(os.path.join(folder, name), encoding="utf-8") as file:
            lines = file.read().splitlines()
        # The definition repeats its TYPE key, which a parser of unique keys refuses.
        listed = [line.partition("=")[2].strip() for line in lines
                  if line.partition("=")[0].strip().upper() == "TYPE"]
        ini.read_string("\n".join(line for line in lines if line.partition("=")[0].strip().upper() != "TYPE"))
        for section in listed:
            if not ini.has_section(section) or not ini.get(section, "picture", fallback=""):
                continue
            picture = draw_chart_subtype(ini.get(section, "charttagattributes", fallback=""),
                                         ini.get(section, "seriestagattributes", fallback=""))
            write_bmp(os.path.join(wizards, ini.get(section, "picture").replace("\\", "/")), picture)
            written += 1
    return written


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    wizards = arguments[0] if arguments else os.path.join(here, "..", "data", "Wizards")
    layouts = read_choices(wizards, "Layouts")
    styles = read_choices(wizards, "Styles")
    themes = read_choices(wizards, "Themes")
    if not (layouts and styles and themes):
        sys.exit("wizard_pictures: %s lacks layouts, styles or themes" % wizards)

    def keyed(choice, first, second):
        base = os.path.splitext(choice.picture)
        return os.path.join(base[0], first.key, second.key + base[1]) if choice.picture else ""

    plain_layout = next((choice for choice in layouts if choice.is_default and not choice.is_group_layout),
                        layouts[0])
    written = 0
    for layout in layouts:
        for style in styles:
            for theme in themes:
                picture = png_bytes(draw_preview(layout, Look(style, theme)))
                targets = [keyed(layout, style, theme), keyed(style, layout, theme), keyed(theme, layout, style)]
                # A choice's own picture shows it with the other defaults.
                if style.is_default and theme.is_default:
                    targets.append(layout.picture)
                if layout is plain_layout and theme.is_default:
                    targets.append(style.picture)
                if layout is plain_layout and style.is_default:
                    targets.append(theme.picture)
                # A choice without a picture of its own shows none.
                for target in filter(None, targets):
                    write_bytes(target, picture)
                    written += 1
    images = os.path.join(wizards, "Images")
    write_png(os.path.join(images, "BasicReport.png"), _gallery_report(layouts, styles, themes))
    write_png(os.path.join(images, "LabelReport.png"), draw_label_sheet())
    written += draw_chart_subtypes(wizards)
    print("wizard_pictures: %d pictures" % (written + 2))


if __name__ == "__main__":
    main(sys.argv[1:])
