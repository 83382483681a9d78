"""What the converters of the bundled catalogs share: the Greek letters of
Bayer designations, the tab table writer and reader, and the names table of
the local name server, to which each converter gives the names of its own
catalogs.
"""

import math
import os
import sys

# The Greek letters with the three-letter abbreviations of star names
# ("alf Ori", "ksi Pup").
GREEK = (
    ("alpha", "alf"), ("beta", "bet"), ("gamma", "gam"), ("delta", "del"),
    ("epsilon", "eps"), ("zeta", "zet"), ("eta", "eta"), ("theta", "tet"),
    ("iota", "iot"), ("kappa", "kap"), ("lambda", "lam"), ("mu", "mu"),
    ("nu", "nu"), ("xi", "ksi"), ("omicron", "omi"), ("pi", "pi"),
    ("rho", "rho"), ("sigma", "sig"), ("tau", "tau"), ("upsilon", "ups"),
    ("phi", "phi"), ("chi", "chi"), ("psi", "psi"), ("omega", "ome"),
)


def greek_letter(code):
    """The (name, abbreviation) of the one Greek letter whose name starts
    with code ("al", "Alp", "Mu"), or None when none or several do."""
    found = [g for g in GREEK if g[0].startswith(code.lower())]
    return found[0] if len(found) == 1 else None


def write_table(path, title, preamble, columns, rows):
    """Writes rows (dicts by column) as a tab table: the title, the preamble
    lines, the headings and their dashes, one line a row."""
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(title + "\n")
        for line in preamble:
            f.write(line + "\n")
        f.write("\n" + "\t".join(columns) + "\n")
        f.write("\t".join("-" * len(c) for c in columns) + "\n")
        for row in rows:
            f.write("\t".join(row[c] for c in columns) + "\n")


def read_table_rows(path):
    """The rows (dicts by column) of the tab table at path; none when there
    is no such file."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    dashes = next(i for i, line in enumerate(lines) if line.startswith("-"))
    columns = lines[dashes - 1].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[dashes + 1:] if line]


NAME_COLUMNS = ["name", "ra", "dec", "mag", "catalog", "object"]

# The catalogs of names.tab in their order there. A name of objects of two
# catalogs stays with the first one's (the same object: checked).
NAME_CATALOGS = ("messier", "stars", "bsc")

# Farthest apart (arcseconds) that two catalogs' places of one object may be.
SAME_OBJECT_ARCSEC = 20.0

NAMES_PREAMBLE = [
    "# Made by scripts/convert_aa_catalogs.py from messier.cat and star.cat (Debian package"
    " astronomical-almanac) and by scripts/convert_bsc.py from the Yale Bright Star Catalogue"
    " (5th revised edition, as Debian package xplanet ships it).",
    "# Positions: ra, dec in decimal degrees, equinox J2000, as precise as in the catalog"
    " the row names (see its file).",
    "# mag: visual magnitude, empty where the source gives none.",
    "# One row for every name of every object of messier.tab, stars.tab and bsc.tab:",
    "# catalog is the file, object the object's id there. A name that bsc.tab shares with",
    "# stars.tab (the same star) is given once, to stars.tab's row; one that bsc.tab gives",
    "# to several stars (components of a double star) names the brightest of them.",
    "# The common names of Messier objects that messier.cat lacks are those of the table"
    " COMMON_NAMES in scripts/convert_aa_catalogs.py.",
    "# The name server compares names ignoring case, blanks and underscores, Greek letters"
    " spelled out or abbreviated, and leading zeros of catalogue numbers.",
    "copyright: positions from messier.cat and star.cat of astronomical-almanac and from the"
    " Yale Bright Star Catalogue",
]


def name_rows(catalog, rows):
    """The names table rows of a catalog's rows, one for each of their
    "aliases"."""
    return [{"name": alias, "ra": row["ra"], "dec": row["dec"], "mag": row["mag"],
             "catalog": catalog, "object": row["id"]}
            for row in rows for alias in row["aliases"]]


def arcsec_apart(a, b):
    """The angle in arcseconds between the places of two rows."""
    ra1, dec1, ra2, dec2 = (math.radians(float(v)) for v in (a["ra"], a["dec"], b["ra"], b["dec"]))
    c = (math.sin(dec1) * math.sin(dec2)
         + math.cos(dec1) * math.cos(dec2) * math.cos(ra1 - ra2))
    return math.degrees(math.acos(max(-1.0, min(1.0, c)))) * 3600.0


def first_of_each_name(rows):
    """rows without those whose name an earlier row has; exits when the two
    rows are not the same object."""
    first = {}
    kept = []
    for row in rows:
        earlier = first.get(row["name"])
        if earlier is None:
            first[row["name"]] = row
            kept.append(row)
        elif arcsec_apart(earlier, row) > SAME_OBJECT_ARCSEC:
            sys.exit("name %s names %s %s and %s %s" % (row["name"], earlier["catalog"],
                     earlier["object"], row["catalog"], row["object"]))
    return kept


def update_names_table(path, rows_by_catalog):
    """Rewrites the names table at path with the names of the catalogs of
    rows_by_catalog (catalog: its rows, each with "aliases"), keeping the
    rows of the other catalogs."""
    given = {c: name_rows(c, rows) for c, rows in rows_by_catalog.items()}
    unknown = set(given) - set(NAME_CATALOGS)
    if unknown:
        sys.exit("no place in the names table for catalog %s" % ", ".join(sorted(unknown)))
    old = read_table_rows(path)
    merged = []
    for catalog in NAME_CATALOGS:
        merged += given.get(catalog, [r for r in old if r["catalog"] == catalog])
    write_table(path, "Object names", NAMES_PREAMBLE, NAME_COLUMNS, first_of_each_name(merged))
