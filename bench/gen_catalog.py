#!/usr/bin/env python3
"""Writes a synthetic catalog as a tab table: the same rows for the same
arguments on every machine (seeded generator, fixed formats).

usage: gen_catalog.py ROWS OUTPUT [SEED]

Columns: id, ra and dec in degrees, ra and dec sexagesimal, mag, b_v, plx
and a name of letters.
"""
import random
import sys

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
COLUMNS = ["id", "ra", "dec", "ra_hms", "dec_dms", "mag", "b_v", "plx", "name"]


def sexagesimal(value, sign, decimals):
    """Returns value (hours or degrees) as [+-]DD:MM:SS.s..., rounding carried."""
    negative = value < 0
    scale = 10 ** decimals
    ticks = round(abs(value) * 3600 * scale)
    whole, frac = divmod(ticks, scale)
    minutes, seconds = divmod(whole, 60)
    degrees, minutes = divmod(minutes, 60)
    text = "%02d:%02d:%02d.%0*d" % (degrees, minutes, seconds, decimals, frac)
    if sign:
        text = ("-" if negative else "+") + text
    return text


def row(rng, number):
    """Returns the text of row number (without newline)."""
    ra = rng.random() * 360.0
    dec = rng.uniform(-90.0, 90.0)
    ra = min(ra, 359.999999)
    mag = rng.gauss(15.0, 2.0)
    b_v = rng.uniform(-0.4, 2.2)
    plx = abs(rng.gauss(2.0, 3.0))
    name = "".join(rng.choices(LETTERS, k=rng.randint(4, 9)))
    return "\t".join([
        "S%07d" % number,
        "%.6f" % ra,
        "%+.6f" % dec,
        sexagesimal(ra / 15.0, False, 3),
        sexagesimal(dec, True, 2),
        "%.3f" % mag,
        "%.3f" % b_v,
        "%.2f" % plx,
        name,
    ])


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    rows = int(sys.argv[1])
    seed = int(sys.argv[3]) if len(sys.argv) == 4 else 1
    rng = random.Random(seed)
    with open(sys.argv[2], "w", newline="\n") as out:
        out.write("synthetic catalog of %d rows (seed %d)\n" % (rows, seed))
        out.write("\t".join(COLUMNS) + "\n")
        out.write("\t".join("-" * len(c) for c in COLUMNS) + "\n")
        chunk = []
        for number in range(1, rows + 1):
            chunk.append(row(rng, number))
            if len(chunk) == 10000:
                out.write("\n".join(chunk) + "\n")
                chunk = []
        if chunk:
            out.write("\n".join(chunk) + "\n")


if __name__ == "__main__":
    main()
