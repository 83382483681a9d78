#!/usr/bin/env python3
"""Converts the Yale Bright Star Catalogue that Debian's xplanet package ships
into the bundled tab table data/bsc.tab, and gives its names to data/names.tab.

    python3 scripts/convert_bsc.py [--xplanet-dir /usr/share/xplanet] [--out data]

Sources (install with: apt-get install xplanet):
    stars/BSC            the Bright Star Catalogue, 5th revised edition: after
                         '#' comment lines, one star a line: Dec (degrees),
                         RA (hours), visual magnitude, the name in quotes
                         (10 characters: Flamsteed number, Bayer letter as
                         "Alp", its superscript digit, a blank, constellation),
                         HR, HD and SAO numbers (SAO 0: none)
    markers/brightStars  Dec, RA and a quoted name of bright stars: a proper
                         name, or a Bayer designation in Greek letters

Written files (tab tables, positions J2000, decimal degrees):
    bsc.tab    id (HR 2061), ra, dec, mag, names, hd, sao: the stars of
               magnitude 6.5 and brighter, in HR order
    names.tab  its rows of bsc.tab's names (see bundled_tables.py); the rows
               of the other catalogs stay

A Bayer or Flamsteed designation or an SAO number that the source gives to
several stars (the components of a double star) names the brightest of them
in names.tab (the first in HR order among equals); the others keep it in
their names column and are found by their HR and HD numbers.
"""

import argparse
import os
import re
import sys

from bundled_tables import GREEK, greek_letter, update_names_table, write_table

FAINTEST = 6.5

BSC_LINE = re.compile(r'\s*(\S+)\s+(\S+)\s+(\S+)\s+"(.{10})"\s+(\d+)\s+(\d+)\s+(\d+)\s*')
MARKER_LINE = re.compile(r'\s*(\S+)\s+(\S+)\s+"([^"]*)"')

# The Greek letters as brightStars writes them, in the order of GREEK.
GREEK_SCRIPT = "αβγδεζηθικλμνξοπρστυφχψω"

# Two places of one star, in brightStars' 8 decimals and BSC's 4.
MARKER_TOLERANCE = 0.00006


def source_lines(path, encoding):
    """Yields (line number, line) of a source file's lines that are neither
    blank nor comments."""
    with open(path, encoding=encoding) as f:
        for number, line in enumerate(f, 1):
            if line.strip() and not line.lstrip().startswith("#"):
                yield number, line.rstrip("\n")


def designations(name, path, number):
    """(Bayer letter as GREEK's index or None, Bayer designation spelled out,
    abbreviated, Flamsteed designation) of a BSC name; absent parts are
    empty."""
    flamsteed, code, superscript, constellation = (
        name[0:3].strip(), name[3:6].strip(), name[6].strip(), name[7:10].strip())
    if superscript and not code:
        sys.exit("%s:%d: superscript without a Bayer letter: %s" % (path, number, name))
    letter = greek_letter(code) if code else None
    if code and letter is None:
        sys.exit("%s:%d: unknown Bayer letter %s" % (path, number, code))
    spelled = abbreviated = ""
    if letter:
        spelled = "%s%s %s" % (letter[0], superscript, constellation)
        abbreviated = "%s%s %s" % (letter[1], superscript, constellation)
    if abbreviated == spelled:
        abbreviated = ""  # "mu Sco": the letter's name is its abbreviation
    return (GREEK.index(letter) if letter else None, spelled, abbreviated,
            "%s %s" % (flamsteed, constellation) if flamsteed else "")


def read_bsc(path):
    """The stars of the BSC file, as dicts, in the file's order."""
    stars = []
    for number, line in source_lines(path, "latin-1"):
        m = BSC_LINE.fullmatch(line)
        if not m:
            sys.exit("%s:%d: not a star line: %s" % (path, number, line))
        dec, ra_hours, mag, name, hr, hd, sao = m.groups()
        try:
            dec, ra_hours, mag_value = float(dec), float(ra_hours), float(mag)
        except ValueError as e:
            sys.exit("%s:%d: %s" % (path, number, e))
        letter, spelled, abbreviated, flamsteed = designations(name, path, number)
        stars.append({"hr": int(hr), "hd": hd, "sao": "" if sao == "0" else sao,
                      "ra_hours": ra_hours, "dec_value": dec, "mag_value": mag_value,
                      "ra": "%.4f" % (15.0 * ra_hours), "dec": "%.4f" % dec, "mag": mag,
                      "letter": letter, "proper": "",
                      "designations": [d for d in (spelled, abbreviated, flamsteed) if d]})
    return stars


def star_at(stars, dec, ra_hours, path, number):
    """The brightest star of stars at the place of a brightStars line (the
    components of a close double share it)."""
    found = [s for s in stars if abs(s["dec_value"] - dec) < MARKER_TOLERANCE
             and abs(s["ra_hours"] - ra_hours) < MARKER_TOLERANCE]
    if not found:
        sys.exit("%s:%d: no star of the catalog at this place" % (path, number))
    return min(found, key=lambda s: s["mag_value"])


def add_proper_names(stars, path):
    """Sets "proper" of the stars that brightStars names; checks that its
    Greek designations are the stars' Bayer letters."""
    for number, line in source_lines(path, "utf-8"):
        m = MARKER_LINE.match(line)
        if not m:
            sys.exit("%s:%d: not a marker line: %s" % (path, number, line))
        name = m.group(3).strip()
        if not name:
            continue
        star = star_at(stars, float(m.group(1)), float(m.group(2)), path, number)
        if name[0] in GREEK_SCRIPT:
            if GREEK_SCRIPT.index(name[0]) != star["letter"]:
                sys.exit("%s:%d: %s is HR %d, of another letter" % (path, number, name, star["hr"]))
        else:
            star["proper"] = name


def table_row(star):
    """The bsc.tab row of a star, with the names it may give in "aliases"."""
    names = ([star["proper"]] if star["proper"] else []) + star["designations"]
    numbers = [("HR", str(star["hr"])), ("HD", star["hd"]), ("SAO", star["sao"])]
    aliases = list(names)
    for catalog, n in numbers:
        if n:
            aliases += ["%s %s" % (catalog, n), catalog + n]
    return {"id": "HR %d" % star["hr"], "ra": star["ra"], "dec": star["dec"],
            "mag": star["mag"], "names": ", ".join(names), "hd": star["hd"],
            "sao": star["sao"], "aliases": aliases, "mag_value": star["mag_value"]}


def give_shared_names_to_brightest(rows):
    """Keeps each alias only in the brightest row that has it (the first in
    HR order among equals)."""
    owner = {}
    for row in sorted(rows, key=lambda r: r["mag_value"]):
        for alias in row["aliases"]:
            owner.setdefault(alias, row["id"])
    for row in rows:
        row["aliases"] = [a for a in row["aliases"] if owner[a] == row["id"]]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--xplanet-dir", default="/usr/share/xplanet")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data"))
    args = parser.parse_args()
    stars = read_bsc(os.path.join(args.xplanet_dir, "stars", "BSC"))
    add_proper_names(stars, os.path.join(args.xplanet_dir, "markers", "brightStars"))
    stars.sort(key=lambda s: s["hr"])
    rows = [table_row(s) for s in stars if s["mag_value"] <= FAINTEST]
    give_shared_names_to_brightest(rows)
    write_table(os.path.join(args.out, "bsc.tab"),
                "Yale Bright Star Catalogue, stars of visual magnitude 6.5 and brighter",
                ["# Made by scripts/convert_bsc.py from stars/BSC and markers/brightStars of"
                 " Debian package xplanet: the Yale Bright Star Catalogue, 5th revised edition,"
                 " and the proper names of xplanet's bright star markers.",
                 "# Positions: ra, dec in decimal degrees, equinox J2000, as precise as the"
                 " source: dec to 0.0001 deg (0.36 arcsec), ra to 0.0001 h (0.0015 deg,"
                 " 5.4 arcsec of ra).",
                 "# mag: visual magnitude, to 0.01.",
                 "# id: the HR (Harvard Revised) number; hd, sao: the HD and SAO numbers,"
                 " sao empty where the source gives none.",
                 "# names: the proper name, the Bayer designation spelled out and abbreviated"
                 " (alpha Ori, alf Ori), the Flamsteed designation (58 Ori).",
                 "copyright: Yale Bright Star Catalogue, 5th revised edition, as shipped by xplanet"],
                ["id", "ra", "dec", "mag", "names", "hd", "sao"], rows)
    update_names_table(os.path.join(args.out, "names.tab"), {"bsc": rows})


if __name__ == "__main__":
    main()
