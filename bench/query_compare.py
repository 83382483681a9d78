#!/usr/bin/env python3
"""The searches of bench_query.cpp made with numpy and astropy on the same file.

usage: query_compare.py CATALOG [--json OUT] [--parse-rows N] [--no-astropy]
       query_compare.py CATALOG --pandas-cone

CATALOG is a table written by bench/gen_catalog.py (id, ra, dec in degrees,
ra_hms, dec_dms sexagesimal, mag, b_v, plx, name). Reading the file into
arrays is not timed. Timed, each the best of several runs:

  numpy cone (10', 1 deg): a vectorised search over preloaded unit vectors,
      x*cx + y*cy + z*cz >= cos(radius), the rows' indexes in table order;
  astropy cone: SkyCoord.separation over the already parsed coordinates,
      then the same comparison;
  astropy sexagesimal parse: SkyCoord(ra_hms, dec_dms, unit=(hourangle,
      deg)) over the first N rows (default 20000), extrapolated linearly to
      the whole table (parsing a million rows takes minutes); N = 0 parses
      every row;
  numpy magnitude range, text condition (names "Qa" to "Qz"), and magnitudes
      12 to 13 sorted by magnitude, the first 100.

The row counts are printed too, to compare with bench_query's. --no-astropy
leaves out the astropy figures.

--pandas-cone is the work of a whole process to be timed from outside: the
file read with pandas.read_csv, then the numpy cone of 10' over its columns;
it prints the rows found.
"""
import argparse
import json
import math
import sys
import time

import numpy as np

CENTRE_RA = 179.5
CENTRE_DEC = 29.5


def best(fn, repeat=7, min_time=0.2):
    """Returns (best seconds of one call, result of the last call)."""
    times = []
    result = None
    start = time.perf_counter()
    for i in range(repeat):
        t0 = time.perf_counter()
        result = fn()
        times.append(time.perf_counter() - t0)
        if i >= 2 and time.perf_counter() - start > min_time * repeat:
            break
    return min(times), result


def load(path):
    ra, dec, ra_hms, dec_dms, mag, names = [], [], [], [], [], []
    with open(path) as f:
        for line in f:  # preamble up to the dashes line
            if line.startswith("-"):
                break
        for line in f:
            if line.startswith("[EOD]"):
                break
            cells = line.rstrip("\n").split("\t")
            ra.append(float(cells[1]))
            dec.append(float(cells[2]))
            ra_hms.append(cells[3])
            dec_dms.append(cells[4])
            mag.append(float(cells[5]))
            names.append(cells[8])
    return (np.array(ra), np.array(dec), ra_hms, dec_dms, np.array(mag), np.array(names))


def dashes_line(path):
    """Returns the number of the dashes line (from 0): the heading is above."""
    with open(path) as f:
        for number, line in enumerate(f):
            if line.startswith("-"):
                return number
    raise SystemExit("%s: no dashes line" % path)


def unit_vectors(ra, dec):
    r = np.radians(ra)
    d = np.radians(dec)
    cd = np.cos(d)
    return cd * np.cos(r), cd * np.sin(r), np.sin(d)


def cone(x, y, z, radius):
    """The rows within radius arcminutes of the centre, in table order."""
    cr, cdc = math.radians(CENTRE_RA), math.radians(CENTRE_DEC)
    cx, cy, cz = math.cos(cdc) * math.cos(cr), math.cos(cdc) * math.sin(cr), math.sin(cdc)
    limit = math.cos(math.radians(radius / 60.0))
    return np.flatnonzero(x * cx + y * cy + z * cz >= limit)


def pandas_cone(path):
    import pandas as pd
    heading = dashes_line(path) - 1
    table = pd.read_csv(path, sep="\t", skiprows=list(range(heading)) + [heading + 1])
    x, y, z = unit_vectors(table["ra"].to_numpy(), table["dec"].to_numpy())
    print("%d rows" % len(cone(x, y, z, 10)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("catalog")
    parser.add_argument("--json", help="write the figures to this file")
    parser.add_argument("--parse-rows", type=int, default=20000)
    parser.add_argument("--no-astropy", action="store_true")
    parser.add_argument("--pandas-cone", action="store_true")
    args = parser.parse_args()
    if args.pandas_cone:
        pandas_cone(args.catalog)
        return

    t0 = time.perf_counter()
    ra, dec, ra_hms, dec_dms, mag, names = load(args.catalog)
    n = len(ra)
    print("read %d rows in %.1f s (not timed)" % (n, time.perf_counter() - t0), file=sys.stderr)

    try:
        from threadpoolctl import threadpool_info
        for info in threadpool_info():
            print("blas: %s %s %s" % (info.get("internal_api"), info.get("version"),
                                      info.get("architecture")), file=sys.stderr)
    except Exception:  # threadpoolctl is optional
        pass

    figures = {}

    # numpy: preloaded unit vectors.
    x, y, z = unit_vectors(ra, dec)
    for radius in (10, 60):
        secs, rows = best(lambda: cone(x, y, z, radius))
        figures["numpy_cone_%d" % radius] = {"seconds": secs, "rows": int(len(rows))}
    if not args.no_astropy:
        astropy_figures(figures, ra, dec, ra_hms, dec_dms, args.parse_rows)
    numpy_figures(figures, mag, names)

    for key, value in figures.items():
        print("%-24s %10.3f ms  rows %d" % (key, value["seconds"] * 1e3, value["rows"]))
    if args.json:
        with open(args.json, "w") as out:
            json.dump(figures, out, indent=1)


def astropy_figures(figures, ra, dec, ra_hms, dec_dms, parse_rows):
    """astropy: separation over parsed coordinates, sexagesimal parsing."""
    n = len(ra)
    from astropy import units as u
    from astropy.coordinates import Angle, SkyCoord
    coords = SkyCoord(ra=ra * u.deg, dec=dec * u.deg, frame="icrs")
    centre = SkyCoord(ra=CENTRE_RA * u.deg, dec=CENTRE_DEC * u.deg, frame="icrs")
    for radius in (10, 60):
        limit = Angle(radius, u.arcmin)
        secs, rows = best(lambda: np.flatnonzero(coords.separation(centre) <= limit), repeat=5)
        figures["astropy_cone_%d" % radius] = {"seconds": secs, "rows": int(len(rows))}

    # astropy: parsing the sexagesimal cells.
    m = n if parse_rows <= 0 else min(parse_rows, n)
    t0 = time.perf_counter()
    parsed = SkyCoord(ra_hms[:m], dec_dms[:m], unit=(u.hourangle, u.deg), frame="icrs")
    secs = time.perf_counter() - t0
    figures["astropy_parse_hms"] = {"seconds": secs * n / m, "rows": n, "parsed_rows": m,
                                    "measured_seconds": secs}
    del parsed


def numpy_figures(figures, mag, names):
    """numpy: magnitude range, text condition, sorted and cut."""
    secs, rows = best(lambda: np.flatnonzero((mag >= 14.0) & (mag <= 14.1)))
    figures["numpy_mag_range"] = {"seconds": secs, "rows": int(len(rows))}
    secs, rows = best(lambda: np.flatnonzero((names >= "Qa") & (names <= "Qz")))
    figures["numpy_text_condition"] = {"seconds": secs, "rows": int(len(rows))}

    def sorted_limit():
        idx = np.flatnonzero((mag >= 12.0) & (mag <= 13.0))
        return idx[np.argsort(mag[idx], kind="stable")[:100]]

    secs, rows = best(sorted_limit)
    figures["numpy_sort_limit"] = {"seconds": secs, "rows": int(len(rows))}


if __name__ == "__main__":
    main()
