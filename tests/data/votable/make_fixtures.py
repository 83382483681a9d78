#!/usr/bin/env python3
"""Writes the VOTable fixtures of one table in its three serialisations
(tabledata.xml, binary.xml, binary2.xml): nulls of every kind, an array, a
boolean, texts with non-ASCII letters and a tab. Run in this folder."""
import base64
import math
import struct

HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE VOTABLE SYSTEM "http://127.0.0.1:9/VOTable.dtd">
<VOTABLE version="1.4" xmlns="http://www.ivoa.net/xml/VOTable/v1.3">
<RESOURCE type="results">
<INFO name="QUERY_STATUS" value="OK"/>
<TABLE name="stars">
<FIELD name="name" ID="name" datatype="char" arraysize="*" ucd="meta.id;meta.main"/>
<FIELD name="ra" datatype="double" unit="deg" ucd="pos.eq.ra;meta.main"/>
<FIELD name="dec" datatype="double" unit="deg" ucd="pos.eq.dec;meta.main"/>
<FIELD name="mag" datatype="float" ucd="phot.mag"/>
<FIELD name="n" datatype="int"><VALUES null="-999"/></FIELD>
<FIELD ID="flux" datatype="short" arraysize="3"/>
<FIELD name="ok" datatype="boolean"/>
<FIELD name="note" datatype="unicodeChar" arraysize="*"/>
<DATA>
'''
TAIL = '''</DATA>
</TABLE>
</RESOURCE>
</VOTABLE>
'''
ROWS = [("NGC 1", 10.5, -20.25, 12.5, 7, (1, 2, 3), True, "first"),
        ("b\u00e9ta", 180.5, 45.125, float('nan'), None, (-4, 5, -6), False, "tab\there"),
        ("", 359.99, -89.5, 9.5, 0, (0, 0, 0), None, "")]


def tabledata():
    lines = ['<TABLEDATA>']
    for r in ROWS:
        cells = [r[0], repr(r[1]), repr(r[2]), 'NaN' if math.isnan(r[3]) else repr(r[3]),
                 '-999' if r[4] is None else str(r[4]), ' '.join(map(str, r[5])),
                 '?' if r[6] is None else ('T' if r[6] else 'F'), r[7]]
        lines.append('<TR>' + ''.join('<TD>%s</TD>' % c for c in cells) + '</TR>')
    lines.append('</TABLEDATA>')
    return '\n'.join(lines) + '\n'


def row_bytes(r):
    name = r[0].encode()
    note = r[7].encode('utf-16-be')
    return (struct.pack('>I', len(name)) + name + struct.pack('>ddf', r[1], r[2], r[3])
            + struct.pack('>i', -999 if r[4] is None else r[4]) + struct.pack('>3h', *r[5])
            + (b'?' if r[6] is None else (b'T' if r[6] else b'F'))
            + struct.pack('>I', len(note) // 2) + note)


def stream(element, data):
    text = base64.b64encode(data).decode()
    lines = '\n'.join(text[i:i + 60] for i in range(0, len(text), 60))
    return '<%s><STREAM encoding="base64">\n%s\n</STREAM></%s>\n' % (element, lines, element)


def binary2_bytes():
    out = b''
    for r in ROWS:
        flags = (0x80 >> 4 if r[4] is None else 0) | (0x80 >> 6 if r[6] is None else 0)
        out += bytes([flags]) + row_bytes(r)
    return out


with open('tabledata.xml', 'w') as f:
    f.write(HEAD + tabledata() + TAIL)
with open('binary.xml', 'w') as f:
    f.write(HEAD + stream('BINARY', b''.join(row_bytes(r) for r in ROWS)) + TAIL)
with open('binary2.xml', 'w') as f:
    f.write(HEAD + stream('BINARY2', binary2_bytes()) + TAIL)
