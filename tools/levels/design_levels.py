#!/usr/bin/env python3
"""Lays out the boards of the 48 levels and writes them as readable JSON into content/levels/.

usage: design_levels.py OUT_DIR SOLVER      lay out, order and time the whole set
       design_levels.py --set-times FILE... set the times of level files (map_N.json) from the pace model
       design_levels.py --check FILE...     fail unless every file holds the times of the pace model
       design_levels.py --table FILE...     print level, pairs, limit, 3-star and 2-star times

The boards grow over the set (size, empty-cell shapes, number of different animals, random cells).
Every layout is played by SOLVER (the mimbo-solver tool, which uses the game's rules); the layouts are
numbered in the order of their measured play time, so difficulty rises gently. The time limit and
star times come from how children play (the pace model below), not from the solver's own pace. Run
this again only when the layouts below change; the JSON files are the sources the build encodes.
"""
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

BACKGROUNDS = ["Garden.jpg", "Beach.jpg", "Forest.jpg", "Snow.jpg"]  # one per map page of 12

# rows, columns, shape of the empty cells, different animals, random pairs
LEVELS = [
    (4, 4, "full", 4, 0), (4, 5, "full", 5, 0), (5, 4, "full", 5, 0), (4, 6, "full", 6, 0),
    (5, 6, "corners", 6, 0), (6, 4, "full", 7, 1), (5, 6, "full", 7, 1), (6, 5, "full", 8, 1),
    (6, 6, "corners", 8, 1), (6, 6, "hole", 9, 1), (6, 6, "full", 9, 2), (7, 6, "full", 10, 2),
    (6, 6, "diamond", 10, 1), (7, 6, "corners", 10, 2), (6, 7, "full", 11, 2), (7, 6, "hole", 11, 2),
    (6, 8, "corners", 12, 2), (7, 7, "hole1", 12, 2), (8, 6, "full", 12, 3), (6, 8, "full", 13, 3),
    (7, 8, "corners", 13, 3), (8, 7, "diamond", 14, 3), (7, 8, "hole", 14, 3), (8, 7, "full", 14, 3),
    (7, 8, "full", 15, 3), (8, 8, "corners", 15, 3), (8, 8, "frame", 15, 3), (8, 8, "cross", 16, 4),
    (8, 8, "hole", 16, 4), (8, 8, "full", 16, 4), (9, 8, "corners", 17, 4), (9, 8, "diamond", 17, 4),
    (9, 8, "pillars", 17, 4), (9, 8, "hole", 18, 4), (8, 8, "full", 18, 5), (9, 8, "full", 18, 5),
    (9, 8, "cross", 19, 5), (9, 8, "frame", 19, 5), (9, 8, "corners", 19, 5), (9, 8, "hole", 20, 5),
    (9, 8, "diamond", 20, 6), (9, 8, "full", 20, 6), (9, 8, "pillars", 20, 6), (9, 8, "cross", 20, 6),
    (9, 8, "corners", 20, 7), (9, 8, "hole", 20, 7), (9, 8, "frame", 20, 8), (9, 8, "full", 20, 8),
]


def empty_cells(rows, cols, shape):
    e = set()
    edge = lambda r, c: min(r, rows - 1 - r) + min(c, cols - 1 - c)
    if shape == "corners":
        e = {(r, c) for r in (0, rows - 1) for c in (0, cols - 1)}
    elif shape == "hole":
        rs = [rows // 2 - 1, rows // 2] if rows % 2 == 0 else [rows // 2]
        cs = [cols // 2 - 1, cols // 2] if cols % 2 == 0 else [cols // 2]
        e = {(r, c) for r in rs for c in cs}
    elif shape == "hole1":
        e = {(rows // 2, cols // 2)}
    elif shape == "diamond":
        e = {(r, c) for r in range(rows) for c in range(cols) if edge(r, c) < 2}
    elif shape == "frame":
        e = {(r, c) for r in range(2, rows - 2) for c in range(2, cols - 2)}
    elif shape == "cross":
        e = {(r, c) for r in range(rows) for c in range(cols)
             if min(r, rows - 1 - r) < 2 and min(c, cols - 1 - c) < 2}
    elif shape == "pillars":
        e = {(r, c) for r in range(2, rows - 2) for c in (cols // 2 - 1, cols // 2)}
    if (rows * cols - len(e)) % 2:
        centre = (rows // 2, cols // 2)
        e ^= {centre}
    return e


def design(layout, number, rows, cols, shape, kinds, random_pairs):
    rng = random.Random(1000 + layout)
    empties = empty_cells(rows, cols, shape)
    cells = [(r, c) for r in range(rows) for c in range(cols) if (r, c) not in empties]
    fixed_pairs = len(cells) // 2 - random_pairs
    start = (layout * 3) % 20
    animals = [(start + i * 7) % 20 for i in range(kinds)]
    tiles = []
    for i in range(fixed_pairs):
        tiles += [animals[i % kinds]] * 2
    tiles += [-2] * (2 * random_pairs)
    rng.shuffle(tiles)
    board = [[-1] * cols for _ in range(rows)]
    for (r, c), v in zip(cells, tiles):
        board[r][c] = v
    return {
        "background": BACKGROUNDS[(number - 1) // 12],
        "time": 1, "time3star": 0, "time2star": 0,
        "row": rows, "column": cols,
        "matrix": [str(v) for row in board for v in row],
    }


# The pace model. Times are seconds per pair for a level of the first page with the easiest board
# (4 animals on 4 x 4 cells); harder boards and later pages scale them.
SLOW_CHILD_SECONDS_PER_PAIR = 6.0    # a child of about five still wins every level of the first page
MIDDLE_CHILD_SECONDS_PER_PAIR = 4.5  # two stars
QUICK_CHILD_SECONDS_PER_PAIR = 3.0   # three stars on the first page
START_SECONDS = 5                    # the "ready, go" and a first look at the board
EFFORT_PER_ANIMAL = 0.02             # each animal beyond 4 makes every pair a little harder to find
EFFORT_PER_CELL = 0.005              # and so does each cell of the board beyond 16
PAGE_TIGHTENING = 0.88               # each map page after the first leaves this share of the time
LEVELS_PER_PAGE = 12
LIMIT_STEP = 5                       # limits are whole multiples of this


def pace_inputs(level):
    """Pairs, different animals (random pairs may each bring one) and cells of a level document."""
    cells = [int(v) for v in level["matrix"]]
    tiles = sum(1 for v in cells if v != -1)
    random_pairs = sum(1 for v in cells if v == -2) // 2
    animals = min(20, len({v for v in cells if v >= 0}) + random_pairs)
    return tiles // 2, animals, level["row"] * level["column"]


def level_times(number, level):
    """(limit, 3-star, 2-star) for level `number`: a win in less used time than a star time earns it."""
    pairs, animals, cells = pace_inputs(level)
    effort = 1 + EFFORT_PER_ANIMAL * max(0, animals - 4) + EFFORT_PER_CELL * max(0, cells - 16)
    scale = effort * PAGE_TIGHTENING ** ((number - 1) // LEVELS_PER_PAGE)
    slowest = START_SECONDS + pairs * SLOW_CHILD_SECONDS_PER_PAIR * scale
    limit = math.ceil((math.floor(slowest) + 1) / LIMIT_STEP) * LIMIT_STEP
    stars = [math.floor(START_SECONDS + pairs * pace * scale) + 1
             for pace in (QUICK_CHILD_SECONDS_PER_PAIR, MIDDLE_CHILD_SECONDS_PER_PAIR)]
    return limit, stars[0], stars[1]


def with_times(number, level):
    timed = dict(level)
    timed["time"], timed["time3star"], timed["time2star"] = level_times(number, level)
    return timed


def readable(level):
    """The document with one board row per line, the form of the sources."""
    lines = ["{", f'  "background": "{level["background"]}",']
    lines += [f'  "{key}": {level[key]},' for key in ("time", "time3star", "time2star", "row", "column")]
    lines.append('  "matrix": [')
    rows, cols, cells = level["row"], level["column"], level["matrix"]
    for r in range(rows):
        row = ""
        for c in range(cols):
            cell = f'"{cells[r * cols + c]}"' + ("" if r == rows - 1 and c == cols - 1 else ",")
            row += cell.ljust(6) if c + 1 < cols else cell
        lines.append("    " + row)
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def level_number(path):
    match = re.fullmatch(r"map_(\d+)\.json", os.path.basename(path))
    if not match:
        raise SystemExit(f"{path}: not named map_N.json")
    return int(match.group(1))


def write(path, level):
    with open(path, "w") as f:
        f.write(readable(level))


def measure(solver, paths):
    out = subprocess.run([solver, *paths], check=True, capture_output=True, text=True).stdout
    medians = {}
    for line in out.splitlines():
        name, rest = line.split(": ", 1)
        medians[name] = float(re.search(r"median ([0-9.]+)s", rest).group(1))
    return [medians[p] for p in paths]


def times_of_files(mode, paths):
    status = 0
    for path in paths:
        with open(path) as f:
            level = json.load(f)
        number = level_number(path)
        expected = level_times(number, level)
        if mode == "--set-times":
            write(path, with_times(number, level))
        elif mode == "--table":
            print(number, pace_inputs(level)[0], *expected)
        elif (level["time"], level["time3star"], level["time2star"]) != expected:
            print(f"{path}: times {level['time']}/{level['time3star']}/{level['time2star']} are not the "
                  f"pace model's {expected[0]}/{expected[1]}/{expected[2]} (design_levels.py --set-times "
                  "sets them)", file=sys.stderr)
            status = 1
    return status


def main():
    if len(sys.argv) > 2 and sys.argv[1] in ("--set-times", "--check", "--table"):
        return times_of_files(sys.argv[1], sys.argv[2:])
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir, solver = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for layout, row in enumerate(LEVELS, start=1):
            paths.append(os.path.join(tmp, f"layout_{layout}.json"))
            write(paths[-1], design(layout, 1, *row))
        medians = measure(solver, paths)
    order = sorted(range(len(LEVELS)), key=lambda i: (medians[i], i))
    finals = []
    for number, i in enumerate(order, start=1):
        finals.append(os.path.join(out_dir, f"map_{number}.json"))
        write(finals[-1], with_times(number, design(i + 1, number, *LEVELS[i])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
