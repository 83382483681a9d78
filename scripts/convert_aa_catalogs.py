#!/usr/bin/env python3
"""Converts the catalogs of Debian's astronomical-almanac package into the
bundled tab tables of data/.

    python3 scripts/convert_aa_catalogs.py [--aa-dir /usr/share/aa] [--out data]

Sources (install with: apt-get install astronomical-almanac):
    messier.cat  the Messier objects
    star.cat     bright stars

Both source files hold one object a line, numbers separated by blanks:
    epoch/equinox, RA hours, RA minutes, RA seconds, Dec degrees, Dec minutes,
    Dec seconds, proper motion in RA (s/century), proper motion in Dec
    ("/century), radial velocity (km/s), parallax or distance, visual
    magnitude, name (with '_' for blanks), and in star.cat a reference number.
The declination is negative when any of its three fields carries a '-'
(so "00 -49" is -0 deg 49'). A line of dashes ends a file.

Written files (tab tables, positions J2000, decimal degrees):
    messier.tab  id (M1 ... M110), ra, dec, mag, names
    stars.tab    id (proper name, else the Bayer designation), ra, dec, mag,
                 names (the Bayer designation, spelled out and as in the
                 source)
    names.tab    name, ra, dec, mag, catalog, object: one row for every name
                 of every object above (its id, NGC/IC numbers with and
                 without a blank, cluster designations, common and Bayer
                 names, and the common names of Messier objects of
                 COMMON_NAMES, which the source lacks), for the local name
                 server of data/catalogs.cfg; the rows of other catalogs
                 (bsc.tab) stay

Columns: ra and dec in decimal degrees for equinox J2000 (ra 5 decimals for
Messier objects, 6 for stars); mag the visual magnitude as the source gives
it, empty where the source gives 0 (no magnitude). Messier rows given for
equinox 1986.5 are precessed to J2000 with the IAU 1976 precession (Lieske
et al. 1977); the star rows kept are all given for J2000 at epoch J2000.
Left out: M102 (the source says there is none), and the rows of star.cat that
are not bright stars of equinox 2000 (check values for a page of the
almanac, Barnard's star, a star numbered 217987 and a B1950 repeat of
theta Per).
"""

import argparse
import math
import os
import re
import sys

from bundled_tables import greek_letter, update_names_table, write_table

# Proper names that the source cuts short or abbreviates.
FULL_NAMES = {
    "Aldebara": "Aldebaran",
    "Zubenelgen": "Zubenelgenubi",
    "Kaus_Aust.": "Kaus Australis",
    "Rigil": "Rigil Kentaurus",
    "Al_na'ir": "Al Na'ir",
}

# Common names of Messier objects, given to the name server only (messier.tab
# keeps the source's names). Each was checked against the object's place.
COMMON_NAMES = {
    "M1": ["Crab Nebula"],
    "M6": ["Butterfly Cluster"],
    "M7": ["Ptolemy Cluster"],
    "M8": ["Lagoon Nebula"],
    "M11": ["Wild Duck Cluster"],
    "M13": ["Hercules Cluster"],
    "M16": ["Eagle Nebula"],
    "M17": ["Omega Nebula", "Swan Nebula"],
    "M20": ["Trifid Nebula"],
    "M24": ["Sagittarius Star Cloud"],
    "M27": ["Dumbbell Nebula"],
    "M31": ["Andromeda Galaxy"],
    "M33": ["Triangulum Galaxy"],
    "M42": ["Orion Nebula"],
    "M43": ["De Mairan's Nebula"],
    "M44": ["Beehive Cluster", "Praesepe"],
    "M45": ["Pleiades"],
    "M51": ["Whirlpool Galaxy"],
    "M57": ["Ring Nebula"],
    "M63": ["Sunflower Galaxy"],
    "M64": ["Black Eye Galaxy"],
    "M74": ["Phantom Galaxy"],
    "M76": ["Little Dumbbell Nebula"],
    "M81": ["Bode's Galaxy"],
    "M82": ["Cigar Galaxy"],
    "M83": ["Southern Pinwheel Galaxy"],
    "M87": ["Virgo A"],
    "M97": ["Owl Nebula"],
    "M101": ["Pinwheel Galaxy"],
    "M104": ["Sombrero Galaxy"],
}

# star.cat rows that are no bright star of equinox 2000.
SKIPPED_STARS = {"AA_page_B40", "AA_page_B23", "Barnard", "217987"}

ARCSEC = math.pi / (180.0 * 3600.0)


def precess_iau1976(ra_deg, dec_deg, from_year, to_year):
    """Precesses a mean place between two Julian equinoxes (IAU 1976)."""
    big_t = (from_year - 2000.0) / 100.0
    t = (to_year - from_year) / 100.0
    w = 2306.2181 + (1.39656 - 0.000139 * big_t) * big_t
    zeta = (w + ((0.30188 - 0.000344 * big_t) + 0.017998 * t) * t) * t * ARCSEC
    z = (w + ((1.09468 + 0.000066 * big_t) + 0.018203 * t) * t) * t * ARCSEC
    theta = ((2004.3109 + (-0.85330 - 0.000217 * big_t) * big_t)
             + ((-0.42665 - 0.000217 * big_t) - 0.041833 * t) * t) * t * ARCSEC
    ra = math.radians(ra_deg)
    dec = math.radians(dec_deg)
    a = math.cos(dec) * math.sin(ra + zeta)
    b = (math.cos(theta) * math.cos(dec) * math.cos(ra + zeta)
         - math.sin(theta) * math.sin(dec))
    c = (math.sin(theta) * math.cos(dec) * math.cos(ra + zeta)
         + math.cos(theta) * math.sin(dec))
    ra2 = math.degrees(math.atan2(a, b) + z) % 360.0
    dec2 = math.degrees(math.asin(max(-1.0, min(1.0, c))))
    return ra2, dec2


def parse_line(line, path, number):
    """Returns (equinox, ra_deg, dec_deg, mag_text, name) of a source line."""
    fields = line.split()
    if len(fields) < 13:
        sys.exit("%s:%d: expected 13 fields, found %d" % (path, number, len(fields)))
    try:
        equinox = float(fields[0])
        rh, rm, rs = (float(f) for f in fields[1:4])
        dd, dm, ds = (float(f) for f in fields[4:7])
        float(fields[11])
    except ValueError as e:
        sys.exit("%s:%d: %s" % (path, number, e))
    negative = any(f.startswith("-") for f in fields[4:7])
    dec = abs(dd) + abs(dm) / 60.0 + abs(ds) / 3600.0
    ra = 15.0 * (rh + rm / 60.0 + rs / 3600.0)
    mag = fields[11]
    if mag.endswith("."):
        mag += "0"
    if float(mag) == 0.0:
        mag = ""
    return equinox, ra, -dec if negative else dec, mag, fields[12]


def read_source(path):
    """Yields the parsed object lines of a source file, up to its dashes."""
    with open(path, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("-"):
                return
            if line.strip():
                yield parse_line(line, path, number)


def to_j2000(equinox, ra, dec, path, name):
    """The J2000 place of a row given for a Julian equinox."""
    if equinox == 2000.0:
        return ra, dec
    if equinox < 1984.0:
        sys.exit("%s: %s: Besselian equinox %g is not converted" % (path, name, equinox))
    return precess_iau1976(ra, dec, equinox, 2000.0)


def catalog_names(token):
    """The names a designation gives: itself, and for NGC/IC numbers also the
    form with a blank and without leading zeros."""
    names = [token]
    m = re.fullmatch(r"(NGC|IC)0*(\d+)(.*)", token)
    if m:
        for n in (m.group(1) + m.group(2) + m.group(3), m.group(1) + " " + m.group(2) + m.group(3)):
            if n not in names:
                names.append(n)
    return names


def convert_messier(path):
    rows = []
    for equinox, ra, dec, mag, name in read_source(path):
        tokens = name.split("_")
        if not re.fullmatch(r"M\d+", tokens[0]):
            continue
        ra, dec = to_j2000(equinox, ra, dec, path, name)
        others = tokens[1:]
        aliases = [tokens[0]] + [n for t in others for n in catalog_names(t)]
        rows.append({"id": tokens[0], "ra": "%.5f" % ra, "dec": "%.5f" % dec, "mag": mag,
                     "names": " ".join(others), "aliases": aliases})
    add_common_names(rows, path)
    return rows


def add_common_names(rows, path):
    """Gives the rows the names of COMMON_NAMES that they lack."""
    by_id = {row["id"]: row for row in rows}
    for messier, names in COMMON_NAMES.items():
        if messier not in by_id:
            sys.exit("%s: no %s for the common names %s" % (path, messier, ", ".join(names)))
        aliases = by_id[messier]["aliases"]
        aliases += [n for n in names if n not in aliases]


def bayer(source_name):
    """(spelled-out Bayer designation, source form) of "alCMa" or "th-1Eri"."""
    m = re.fullmatch(r"([a-z]{2})(?:-(\d))?([A-Z][A-Za-z]{2})", source_name)
    greek = greek_letter(m.group(1)) if m else None
    if greek is None:
        return None
    letter = greek[0] + (m.group(2) or "")
    return "%s %s" % (letter, m.group(3)), m.group(0)


def convert_stars(path):
    rows = []
    for equinox, ra, dec, mag, name in read_source(path):
        if name in SKIPPED_STARS or equinox != 2000.0:
            continue
        m = re.fullmatch(r"([^(]+)(?:\((.+)\))?", name)
        designation = bayer(m.group(1))
        if designation is None:
            sys.exit("%s: unexpected star name %s" % (path, name))
        proper = m.group(2)
        proper = FULL_NAMES.get(proper, proper.replace("_", " ")) if proper else None
        aliases = ([proper] if proper else []) + list(designation)
        rows.append({"id": proper or designation[0], "ra": "%.6f" % ra, "dec": "%.6f" % dec,
                     "mag": mag, "names": ", ".join(designation), "aliases": aliases})
    return rows


COMMON_PREAMBLE = [
    "# Positions: ra, dec in decimal degrees, equinox J2000.",
    "# mag: visual magnitude, empty where the source gives none.",
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--aa-dir", default="/usr/share/aa")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data"))
    args = parser.parse_args()
    messier_src = os.path.join(args.aa_dir, "messier.cat")
    star_src = os.path.join(args.aa_dir, "star.cat")
    messier = convert_messier(messier_src)
    stars = convert_stars(star_src)
    source = "# Made by scripts/convert_aa_catalogs.py from %s (Debian package astronomical-almanac)."
    write_table(os.path.join(args.out, "messier.tab"), "Messier objects",
                [source % "messier.cat", COMMON_PREAMBLE[0],
                 "# Rows given for equinox 1986.5 were precessed to J2000 (IAU 1976).",
                 COMMON_PREAMBLE[1],
                 "# names: other designations (NGC/IC numbers, clusters, common names).",
                 "copyright: positions and magnitudes from messier.cat of astronomical-almanac"],
                ["id", "ra", "dec", "mag", "names"], messier)
    write_table(os.path.join(args.out, "stars.tab"), "Bright stars",
                [source % "star.cat", COMMON_PREAMBLE[0], COMMON_PREAMBLE[1],
                 "# id: the proper name, else the Bayer designation.",
                 "# names: the Bayer designation, spelled out and as in the source.",
                 "copyright: positions and magnitudes from star.cat of astronomical-almanac"],
                ["id", "ra", "dec", "mag", "names"], stars)
    update_names_table(os.path.join(args.out, "names.tab"), {"messier": messier, "stars": stars})


if __name__ == "__main__":
    main()
