#!/usr/bin/env python3
"""Fills the built-in per-enemy health table and writes src/enemies/EnemyHealthTable.inc.

The designers fixed levels 1-52 outright and the values at both sides of every area boundary
(100/101, 175/176, 250/251, 350/351, 400/401, 450/451) plus the last two levels 524/525. Everything
in between is filled here so that the balance can be changed by editing one place and running:

    python3 tools/gen_enemy_health.py            # rewrite the table and print a summary
    python3 tools/gen_enemy_health.py --check    # fail if the committed table is out of date

Areas (first level, number of levels): 1:(1,50) 2:(51,50) 3:(101,75) 4:(176,75) 5:(251,100)
6:(351,50) 7:(401,50) 8:(451,75). A round is four levels of an area; 75-level areas end on a round of
three levels, 50-level areas on a round of two. Every 4th level of an area and its last level are boss
levels; the boss's health is derived from this per-enemy value by the spawner, so nothing here treats
boss levels differently except through the per-area rules below.

Every value carries three significant digits and every "x times" step is rounded to three significant
digits, half up, in decimal arithmetic (binary floating point would turn 1.3 x 1.15e20 = 1.495e20
into 1.49e20 on some machines and break the chain).

Areas 3, 4, 5, 6 and 8 (the 1.3 chain):
    round r: v1 = previous round's v3 (round 1: the area's first anchor)
             v2 = free
             v3 = round3(1.3 * v2)
             v4 = round3(1.3 * v3)
  The growth per round is G = v3 / v1 = 1.3 * v2 / v1. G is solved so that the ideal curve
  first * G^(r-1) * (1, G/1.3, G, 1.3 G)[position] passes through the area's last anchor, and each
  round's v2 is the three-digit value whose v3 lands nearest to the ideal start of the next round
  (this keeps rounding from drifting over 25 rounds). In the last round v2 is the value nearest the
  ideal that makes the chain hit the last anchor exactly:
    area 3 and 4 end on position 3: round3(1.3 * v2) = anchor
    area 5 ends on position 4:      round3(1.3 * round3(1.3 * v2)) = anchor (only v3 = 1.15e20 gives
                                    1.5e20, through the exact half 1.495e20)
    area 6 ends on position 2:      v2 = anchor
    area 8's 524 is position 2:     v2 = anchor, and 525 = round3(1.3 * 2.52e30) = 3.28e30 follows.

Area 7: the fourth level of every round repeats its second. The rest of the round follows the same
1.3 chain as its neighbours (v3 = round3(1.3 * v2), next round starts at v3), so area 7 grows like
the others but its boss levels (position 4) face the softer second-level enemy. Its last level 450
is position 2 of round 13, so v2 = anchor there.

Area 2: every level after the first of a round is round3(g * previous) with g = 1.245, the value
closest to 1.25 that reproduces the given 1030 -> 1280 step of levels 51/52 (1.25 would give 1290).
Round r starts at round3(1030 * R^(r-1)); level 100 is position 2 of round 13, so round 13 must
start at the only three-digit value whose g step gives 200000, which is 161000, and
R = (161000 / 1030)^(1/12) ~ 1.523.
"""

import argparse
import math
import pathlib
import sys
from decimal import ROUND_HALF_UP, Decimal, getcontext

getcontext().prec = 50

TABLE_SIZE = 526
AREAS = [(1, 50), (51, 50), (101, 75), (176, 75), (251, 100), (351, 50), (401, 50), (451, 75)]
CHAIN_STEP = Decimal("1.3")
AREA2_STEP = Decimal("1.245")

LEVELS_1_TO_52 = [
    "6", "6", "6", "6", "25", "30", "35", "35", "35", "40", "45", "45", "45", "80", "90", "90",
    "94.6", "132", "172", "224", "172", "224", "269", "322", "248", "322", "387", "464",
    "357", "464", "557", "668", "514", "668", "802", "962", "740", "962", "1150", "1390",
    "1070", "1490", "1790", "2150", "1650", "2310", "2780", "3330", "2560", "3330",
    "1030", "1280",
]
BOUNDARY_ANCHORS = {
    100: "200000", 101: "61500", 175: "4.78e9", 176: "1.47e9", 250: "1.26e14", 251: "3.87e13",
    350: "1.5e20", 351: "4.62e19", 400: "9.06e22", 401: "4.71e22", 450: "1.02e26", 451: "3.13e25",
    524: "2.52e30", 525: "3.28e30",
}

ANCHORS = {level: Decimal(text) for level, text in enumerate(LEVELS_1_TO_52, start=1)}
ANCHORS.update({level: Decimal(text) for level, text in BOUNDARY_ANCHORS.items()})


def round3(x):
    """Rounds a positive Decimal to three significant digits, half up."""
    if x == 0:
        return x
    quantum = Decimal(1).scaleb(x.adjusted() - 2)
    rounded = x.quantize(quantum, rounding=ROUND_HALF_UP)
    if rounded.adjusted() != x.adjusted():  # 999.6 -> 1000: keep three digits
        rounded = rounded.quantize(Decimal(1).scaleb(rounded.adjusted() - 2), rounding=ROUND_HALF_UP)
    return rounded


def to_decimal(x):
    return Decimal(repr(float(x)))


def candidates_near(x, spread=12):
    """Three-digit values around x, a few steps either side."""
    found = set()
    for i in range(-spread, spread + 1):
        found.add(round3(x * (1 + Decimal(i) * Decimal("0.002"))))
    return sorted(found)


def log_distance(a, b):
    return abs(math.log(float(a) / float(b)))


def bisect(f, lo, hi):
    for _ in range(200):
        mid = (lo + hi) / 2
        if f(mid) > 0:
            hi = mid
        else:
            lo = mid
    return (lo + hi) / 2


class AreaFillError(Exception):
    pass


def position_factor(position, growth, fourth_repeats_second):
    if position == 1:
        return 1.0
    if position == 2 or (position == 4 and fourth_repeats_second):
        return growth / 1.3
    if position == 3:
        return growth
    return 1.3 * growth


def round_values(v1, v2, fourth_repeats_second):
    v3 = round3(CHAIN_STEP * v2)
    v4 = v2 if fourth_repeats_second else round3(CHAIN_STEP * v3)
    return [v1, v2, v3, v4]


def fill_chain_area(first_level, count, fourth_repeats_second):
    """The 1.3 chain; returns (values by level, fitted growth per round)."""
    last_round = (count + 3) // 4
    last_round_first = first_level + 4 * (last_round - 1)
    # Fit against the lowest-placed anchor of the last round; later anchors must follow by the rule.
    fit_level = min(level for level in ANCHORS if last_round_first < level < first_level + count)
    fit_position = fit_level - last_round_first + 1
    first = ANCHORS[first_level]
    target_ratio = float(ANCHORS[fit_level]) / float(first)

    def miss(growth):
        return (growth ** (last_round - 1)) * position_factor(fit_position, growth, fourth_repeats_second) \
            - target_ratio

    growth = bisect(miss, 1.01, 5.0)

    values = {}
    start = first
    for round_index in range(1, last_round + 1):
        if round_index < last_round:
            ideal_next = to_decimal(float(first) * growth ** round_index)
            v2 = min(candidates_near(ideal_next / CHAIN_STEP),
                     key=lambda c: (log_distance(round3(CHAIN_STEP * c), ideal_next), c))
        else:
            ideal_v2 = start * to_decimal(growth / 1.3)
            hits = [c for c in candidates_near(ideal_v2, spread=60)
                    if round_values(start, c, fourth_repeats_second)[fit_position - 1] == ANCHORS[fit_level]]
            if not hits:
                raise AreaFillError(f"no second level in round {round_index} of the area starting at "
                                    f"{first_level} reaches {ANCHORS[fit_level]} at level {fit_level}")
            v2 = min(hits, key=lambda c: (log_distance(c, ideal_v2), c))
        for position, value in enumerate(round_values(start, v2, fourth_repeats_second), start=1):
            level = first_level + 4 * (round_index - 1) + position - 1
            if level < first_level + count:
                values[level] = value
        start = values.get(first_level + 4 * (round_index - 1) + 2, start)
    return values, growth


def fill_area2(first_level, count):
    last_round = (count + 3) // 4
    last_level = first_level + count - 1
    last_round_first = first_level + 4 * (last_round - 1)
    steps_to_last = last_level - last_round_first
    first = ANCHORS[first_level]

    def chain_from(start, steps):
        value = start
        for _ in range(steps):
            value = round3(AREA2_STEP * value)
        return value

    ideal_last_start = ANCHORS[last_level] / AREA2_STEP ** steps_to_last
    hits = [c for c in candidates_near(ideal_last_start, spread=30)
            if chain_from(c, steps_to_last) == ANCHORS[last_level]]
    if not hits:
        raise AreaFillError(f"no start of round {last_round} of area 2 reaches {ANCHORS[last_level]}")
    last_start = min(hits, key=lambda c: (log_distance(c, ideal_last_start), c))
    round_growth = (float(last_start) / float(first)) ** (1.0 / (last_round - 1))

    values = {}
    for round_index in range(1, last_round + 1):
        if round_index == 1:
            start = first
        elif round_index == last_round:
            start = last_start
        else:
            start = round3(to_decimal(float(first) * round_growth ** (round_index - 1)))
        value = start
        for position in range(4):
            level = first_level + 4 * (round_index - 1) + position
            if level > last_level:
                break
            if position > 0:
                value = round3(AREA2_STEP * value)
            values[level] = value
    return values, round_growth


def build_table():
    table = [Decimal(0)] * TABLE_SIZE
    growth_by_area = {}
    for level in range(1, 51):
        table[level] = ANCHORS[level]
    for area, (first_level, count) in enumerate(AREAS, start=1):
        if area == 1:
            continue
        if area == 2:
            values, growth = fill_area2(first_level, count)
        else:
            values, growth = fill_chain_area(first_level, count, fourth_repeats_second=(area == 7))
        growth_by_area[area] = growth
        for level, value in values.items():
            table[level] = value
    mismatches = [(level, str(ANCHORS[level]), str(table[level]))
                  for level in sorted(ANCHORS) if table[level] != ANCHORS[level]]
    if mismatches:
        raise AreaFillError(f"anchors not reproduced (level, given, built): {mismatches}")
    return table, growth_by_area


def literal(value):
    """A C++ double literal with the value's three digits and nothing more."""
    if value == 0:
        return "0.0"
    value = round3(value)
    exponent = value.adjusted()
    digits = int(value.scaleb(2 - exponent))
    if exponent >= 7:
        mantissa = f"{digits // 100}.{digits % 100:02d}".rstrip("0").rstrip(".")
        return f"{mantissa}e{exponent}"
    text = format(value.normalize(), "f")
    return text if "." in text else text + ".0"


def area_of(level):
    for area, (first_level, count) in enumerate(AREAS, start=1):
        if first_level <= level < first_level + count:
            return area
    return 0


def render(table):
    lines = [
        "// Health of one enemy of a normal wave, by total level number (index 0: no level).",
        "// Generated by tools/gen_enemy_health.py; edit the tool, not this file.",
        "// clang-format off",
        "0.0,  // no level",
    ]
    for area, (first_level, count) in enumerate(AREAS, start=1):
        lines.append(f"// area {area}: levels {first_level}-{first_level + count - 1}")
        for round_first in range(first_level, first_level + count, 4):
            round_last = min(round_first + 3, first_level + count - 1)
            cells = ", ".join(literal(table[level]) for level in range(round_first, round_last + 1))
            lines.append(f"{cells},  // {round_first}-{round_last}")
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def summary(table, growth_by_area):
    rows = ["area  levels    first      last       growth/round (fit)  round starts x min..max"]
    for area, (first_level, count) in enumerate(AREAS, start=1):
        starts = [table[level] for level in range(first_level, first_level + count, 4)]
        ratios = [float(b) / float(a) for a, b in zip(starts, starts[1:])]
        fit = growth_by_area.get(area)
        fit_text = f"{fit:.4f}" if fit else "given"
        rows.append(f"{area:>4}  {first_level:>3}-{first_level + count - 1:<3}  {literal(table[first_level]):>9}  "
                    f"{literal(table[first_level + count - 1]):>9}  {fit_text:>18}  "
                    f"{min(ratios):.3f}..{max(ratios):.3f}")
    return "\n".join(rows)


def main():
    repo = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", type=pathlib.Path, default=repo / "src/enemies/EnemyHealthTable.inc")
    parser.add_argument("--check", action="store_true", help="compare with the committed file, write nothing")
    args = parser.parse_args()
    try:
        table, growth_by_area = build_table()
    except AreaFillError as error:
        print(f"gen_enemy_health: {error}", file=sys.stderr)
        return 1
    text = render(table)
    if args.check:
        current = args.output.read_text() if args.output.exists() else ""
        if current != text:
            print(f"{args.output} is out of date; run tools/gen_enemy_health.py", file=sys.stderr)
            return 1
        return 0
    args.output.write_text(text)
    print(summary(table, growth_by_area))
    print(f"wrote {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
