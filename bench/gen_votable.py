#!/usr/bin/env python3
"""Writes one table of ROWS rows and 9 columns three ways, for
bench/run_votable.sh: a TABLEDATA VOTable, a BINARY2 VOTable and the tab
table of the same cells.

usage: gen_votable.py ROWS PREFIX   (writes PREFIX.tabledata.xml,
                                     PREFIX.binary2.xml, PREFIX.tab)
The rows are the same for the same ROWS (a fixed seed)."""
import base64
import random
import struct
import sys

FIELDS = [("id", "char", "*", "meta.id;meta.main"), ("ra", "double", None, "pos.eq.ra;meta.main"),
          ("dec", "double", None, "pos.eq.dec;meta.main"), ("vmag", "float", None, "phot.mag"),
          ("bmag", "float", None, "phot.mag"), ("flags", "int", None, "meta.code"),
          ("nobs", "short", None, "meta.number"), ("pmra", "double", None, "pos.pm"),
          ("sptype", "char", "*", "src.spType")]
SPTYPES = ["A0V", "B9III", "F5", "G2V", "K0III", "M3.5V", ""]


def rows(n):
    rnd = random.Random(1)
    for i in range(n):
        yield ("S%07d" % i, round(rnd.uniform(0, 360), 7), round(rnd.uniform(-90, 90), 7),
               round(rnd.uniform(5, 20), 3), round(rnd.uniform(5, 21), 3), rnd.randrange(1 << 16),
               rnd.randrange(1000), round(rnd.gauss(0, 20), 4), rnd.choice(SPTYPES))


def head():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<VOTABLE version="1.4" xmlns="http://www.ivoa.net/xml/VOTable/v1.3">',
           '<RESOURCE type="results">', '<TABLE name="bench">']
    for name, datatype, arraysize, ucd in FIELDS:
        size = ' arraysize="%s"' % arraysize if arraysize else ""
        out.append('<FIELD name="%s" datatype="%s"%s ucd="%s"/>' % (name, datatype, size, ucd))
    return "\n".join(out) + "\n<DATA>"


TAIL = "</DATA>\n</TABLE>\n</RESOURCE>\n</VOTABLE>\n"


def text(v):
    return repr(v) if isinstance(v, float) else str(v)


def binary2_row(r):
    out = bytearray([0, 0])
    for (name, datatype, _, _), v in zip(FIELDS, r):
        if datatype == "char":
            b = v.encode()
            out += struct.pack(">I", len(b)) + b
        else:
            out += struct.pack(">" + {"double": "d", "float": "f", "int": "i", "short": "h"}[datatype], v)
    return bytes(out)


def main():
    n, prefix = int(sys.argv[1]), sys.argv[2]
    with open(prefix + ".tabledata.xml", "w") as td, open(prefix + ".tab", "w") as tab, \
            open(prefix + ".binary2.xml", "w") as b2:
        td.write(head() + "<TABLEDATA>\n")
        tab.write("\t".join(f[0] for f in FIELDS) + "\n" + "\t".join("-" * len(f[0]) for f in FIELDS) + "\n")
        b2.write(head() + '<BINARY2><STREAM encoding="base64">\n')
        pending = b""
        for r in rows(n):
            cells = [text(v) for v in r]
            td.write("<TR>" + "".join("<TD>%s</TD>" % c for c in cells) + "</TR>\n")
            tab.write("\t".join(cells) + "\n")
            pending += binary2_row(r)
            if len(pending) >= 57 * 1000:
                cut = len(pending) - len(pending) % 57
                b2.write(base64.encodebytes(pending[:cut]).decode())
                pending = pending[cut:]
        b2.write(base64.encodebytes(pending).decode())
        td.write("</TABLEDATA>\n" + TAIL)
        b2.write("</STREAM></BINARY2>\n" + TAIL)


if __name__ == "__main__":
    main()
