#!/usr/bin/env python3
"""Writes assets/bottle/bottle.json: the inside outline of the game's bottle and its markers.

The bottle is a tall body with rounded bottom corners, S-shaped shoulders narrowing to a straight
neck, and a lip; all sizes are in world units (the game draws 100 pixels per unit), with the origin
at the centre of the glass picture. The outline is the inside of the glass, where liquid can be,
traced counter-clockwise and closed across the mouth. The glass wall, the lip and the lid are drawn
around it by the game (src/game/BottleArt).

Usage: bottle_shape.py [output path]   (default: assets/bottle/bottle.json beside this tool)
"""

import json
import math
import pathlib
import sys

SIZE = (1.5, 4.0)          # the glass picture
WALL = 0.07                # glass thickness around the inside
BODY_HALF_WIDTH = 0.67     # inside
BOTTOM = -1.92             # inside bottom
CORNER_RADIUS = 0.34
SHOULDER_START = 0.86      # where the straight body ends
SHOULDER_END = 1.46        # where the neck begins
NECK_HALF_WIDTH = 0.25     # inside
TOP = 1.94                 # inside top of the mouth
LIP_HALF_WIDTH = NECK_HALF_WIDTH + WALL + 0.06   # outer edge of the lip
LID_Y = 1.9

CORNER_STEPS = 12
SHOULDER_STEPS = 18
SIDE_STEPS = 6
NECK_STEPS = 3


def shoulder(t):
    """Right shoulder from the body (t = 0) to the neck (t = 1): a cubic with vertical ends."""
    h = SHOULDER_END - SHOULDER_START
    p0 = (BODY_HALF_WIDTH, SHOULDER_START)
    p1 = (BODY_HALF_WIDTH, SHOULDER_START + 0.55 * h)
    p2 = (NECK_HALF_WIDTH, SHOULDER_END - 0.45 * h)
    p3 = (NECK_HALF_WIDTH, SHOULDER_END)
    u = 1.0 - t
    return tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


def right_half():
    """Points of the right side, bottom centre up to the top of the mouth (inclusive)."""
    pts = []
    cx, cy = BODY_HALF_WIDTH - CORNER_RADIUS, BOTTOM + CORNER_RADIUS
    for i in range(CORNER_STEPS + 1):
        a = -math.pi / 2 + (math.pi / 2) * i / CORNER_STEPS
        pts.append((cx + CORNER_RADIUS * math.cos(a), cy + CORNER_RADIUS * math.sin(a)))
    side_bottom, side_top = cy, SHOULDER_START
    for i in range(1, SIDE_STEPS):
        pts.append((BODY_HALF_WIDTH, side_bottom + (side_top - side_bottom) * i / SIDE_STEPS))
    for i in range(SHOULDER_STEPS + 1):
        pts.append(shoulder(i / SHOULDER_STEPS))
    for i in range(1, NECK_STEPS + 1):
        pts.append((NECK_HALF_WIDTH, SHOULDER_END + (TOP - SHOULDER_END) * i / NECK_STEPS))
    return pts


def outline():
    right = right_half()
    left = [(-x, y) for x, y in reversed(right)]
    # Counter-clockwise: bottom centre, up the right side, across the mouth, down the left side.
    pts = [(0.0, BOTTOM)] + right + left
    return [(round(x, 4) + 0.0, round(y, 4) + 0.0) for x, y in pts]


def signed_area(pts):
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))


def main():
    pts = outline()
    assert signed_area(pts) > 0, "outline must be counter-clockwise"
    doc = {
        "size": list(SIZE),
        "outline": [list(p) for p in pts],
        "drops": [[-LIP_HALF_WIDTH, TOP], [LIP_HALF_WIDTH, TOP]],
        "center": [0.0, -0.35],
        "orifice": [0.0, TOP],
        "lid": [0.0, LID_Y],
        "liquid": {"bottom": BOTTOM, "top": TOP},
        "glass": {"wall": WALL, "lipHalfWidth": LIP_HALF_WIDTH},
    }
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parents[2] / "assets" / "bottle" / "bottle.json"
    lines = ['{']
    lines.append(f'  "size": {json.dumps(doc["size"])},')
    lines.append('  "outline": [')
    rows = [json.dumps(p) for p in doc["outline"]]
    for i in range(0, len(rows), 6):
        tail = ',' if i + 6 < len(rows) else ''
        lines.append('    ' + ', '.join(rows[i:i + 6]) + tail)
    lines.append('  ],')
    for key in ("drops", "center", "orifice", "lid", "liquid", "glass"):
        tail = ',' if key != "glass" else ''
        lines.append(f'  "{key}": {json.dumps(doc[key])}{tail}')
    lines.append('}')
    out.write_text('\n'.join(lines) + '\n')
    print(f"{out}: {len(pts)} points, inside area {signed_area(pts):.4f}")


if __name__ == "__main__":
    main()
