#!/usr/bin/env python3
# Reference positions of the tangent-plane (gnomonic) projection for
# QuonImageCoords_tk.cpp, worked out from the textbook formulas with
# nothing but the math module:
#   pixel -> (xi, eta) = CD . (p - CRPIX)      (degrees, xi towards east)
#   (xi, eta) -> ra = ra0 + atan2(xi, cos dec0 - eta sin dec0)
#                dec = atan2((eta cos dec0 + sin dec0) cos(ra - ra0),
#                            cos dec0 - eta sin dec0)
# Prints one table row a case: the system, the pixel and its (ra, dec).
#   python3 tests/quon/tan_reference.py
import math

# name, CRVAL1, CRVAL2, CRPIX1, CRPIX2, CD matrix (CD1_1, CD1_2, CD2_1, CD2_2)
def cdelt_crota(cdelt1, cdelt2, crota2):
    r = math.radians(crota2)
    return (cdelt1 * math.cos(r), -cdelt2 * math.sin(r), cdelt1 * math.sin(r), cdelt2 * math.cos(r))

systems = [
    ("orion", 83.8221, -5.3911, 256.5, 256.5, cdelt_crota(-0.0005, 0.0005, 0.0)),
    ("rotated", 83.8221, -5.3911, 256.5, 256.5, cdelt_crota(-0.0005, 0.0005, 30.0)),
    ("polar", 10.0, 80.0, 100.0, 50.0, (-0.01, 0.002, 0.001, 0.012)),
    ("wrap", 0.5, 20.0, 64.0, 64.0, cdelt_crota(-0.02, 0.02, 0.0)),
]
pixels = [(1.0, 1.0), (512.0, 512.0), (300.25, 17.5), (-150.0, 400.0)]

for name, ra0, dec0, px0, py0, (a, b, c, d) in systems:
    for px, py in pixels:
        xi = math.radians(a * (px - px0) + b * (py - py0))
        eta = math.radians(c * (px - px0) + d * (py - py0))
        r0, d0 = math.radians(ra0), math.radians(dec0)
        den = math.cos(d0) - eta * math.sin(d0)
        ra = r0 + math.atan2(xi, den)
        dec = math.atan2((eta * math.cos(d0) + math.sin(d0)) * math.cos(ra - r0), den)
        print('{"%s", %.4f, %.4f, %.12f, %.12f},' %
              (name, px, py, math.degrees(ra) % 360.0, math.degrees(dec)))
