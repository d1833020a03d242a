#!/usr/bin/env python3
"""Draws the shipped pictures: the pause panel's promotional pictures and the
rewarded-video icon.

    python3 scripts/make_pictures.py        # from the repository root

Writes content/pictures/promo_1.png, promo_2.png, promo_3.png and video_icon.png.
Pure Python (zlib for the PNG stream), so it runs anywhere; the pictures are made of
gradients and simple shapes, and the same every run.
"""

import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "content", "pictures")


def write_png(path, width, height, pixels):
    """pixels: a function (x, y) -> (r, g, b, a), y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixels(x, y)
            rows += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smooth_edge(d, width=1.5):
    """Coverage of a shape at signed distance d (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d / width))


W, H = 640, 360


def promo_city(x, y):
    # Dusk over a city skyline, a crosshair over the sun.
    t = y / H
    c = mix((70, 40, 110), (250, 140, 60), min(1, t * 1.4))
    sx, sy = 0.62 * W, 0.55 * H
    d = math.hypot(x - sx, y - sy)
    c = mix(c, (255, 220, 120), smooth_edge(d - 60))
    # skyline: fixed blocks
    blocks = [(0, 230), (40, 200), (90, 250), (130, 170), (175, 215), (225, 185), (270, 240),
              (320, 160), (360, 205), (410, 230), (450, 175), (500, 220), (545, 195), (590, 240)]
    for i, (bx, top) in enumerate(blocks):
        bw = 44 if i % 2 == 0 else 38
        if bx <= x < bx + bw and y >= top:
            c = (28, 22, 44)
            if (x - bx) % 10 < 4 and (y - top) % 14 < 6 and (x * 7 + y * 3 + i) % 5 == 0:
                c = (250, 200, 90)
    # crosshair rings and ticks
    ring = abs(d - 95) - 3
    c = mix(c, (255, 255, 255), 0.85 * smooth_edge(ring))
    if abs(x - sx) < 2.5 and 70 < abs(y - sy) < 130:
        c = mix(c, (255, 255, 255), 0.9)
    if abs(y - sy) < 2.5 and 70 < abs(x - sx) < 130:
        c = mix(c, (255, 255, 255), 0.9)
    return (*c, 255)


def promo_target(x, y):
    # A practice target on a blue field, with three hits.
    c = mix((20, 60, 130), (10, 25, 60), y / H)
    cx, cy = 0.5 * W, 0.5 * H
    d = math.hypot(x - cx, y - cy)
    for k, colour in enumerate([(240, 240, 240), (220, 50, 50)] * 4):
        radius = 150 - k * 19
        c = mix(c, colour, smooth_edge(d - radius))
    for hx, hy in [(cx + 12, cy - 8), (cx - 40, cy + 25), (cx + 70, cy + 60)]:
        c = mix(c, (20, 20, 20), smooth_edge(math.hypot(x - hx, y - hy) - 6))
    # diagonal stripes in the corners
    if (x + y) % 40 < 20 and (x < 90 or x > W - 90):
        c = mix(c, (255, 200, 40), 0.35)
    return (*c, 255)


def promo_night(x, y):
    # A green night with a full moon and a horde walking over the hill.
    c = mix((10, 40, 30), (60, 120, 70), y / H)
    d = math.hypot(x - 0.8 * W, y - 0.25 * H)
    c = mix(c, (230, 240, 200), smooth_edge(d - 42))
    c = mix(c, (200, 230, 180), 0.25 * smooth_edge(d - 80, 40))
    hill = 0.72 * H + 18 * math.sin(x / 70.0)
    if y > hill:
        c = (16, 30, 20)
    for i in range(7):
        fx = 60 + i * 85
        base = 0.72 * H + 18 * math.sin(fx / 70.0)
        head = math.hypot(x - fx, y - (base - 62)) - 11
        body = max(abs(x - fx) - 12, abs(y - (base - 30)) - 22)
        arm = max(abs(x - (fx + 18)) - 14, abs(y - (base - 42)) - 4)
        shape = min(head, body, arm)
        c = mix(c, (12, 22, 16), smooth_edge(shape))
    return (*c, 255)


def video_icon(x, y):
    # A rounded orange badge with a white play triangle.
    n = 64
    cx = cy = n / 2
    d = max(abs(x + 0.5 - cx), abs(y + 0.5 - cy)) - (n / 2 - 10)
    corner = math.hypot(max(abs(x + 0.5 - cx) - (n / 2 - 14), 0), max(abs(y + 0.5 - cy) - (n / 2 - 14), 0)) - 10
    inside = smooth_edge(min(max(d, corner), corner) if d > 0 else corner)
    c = (247, 153, 46)
    px, py = x + 0.5 - cx, y + 0.5 - cy
    tri = max(-px - 9, px * 0.5 + abs(py) * 0.866 - 8)
    c = mix(c, (255, 255, 255), smooth_edge(tri * 1.2))
    return (*c, 255 * inside)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, fn in [("promo_1", promo_city), ("promo_2", promo_target), ("promo_3", promo_night)]:
        write_png(os.path.join(OUT, name + ".png"), W, H, fn)
    write_png(os.path.join(OUT, "video_icon.png"), 64, 64, video_icon)


if __name__ == "__main__":
    main()
