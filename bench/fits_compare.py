#!/usr/bin/env python3
"""Loads and scales the benchmark's FITS image to 8 bits the way the display
does (the 99.5 % percentile limits), with astropy and numpy, and with
Pillow for the step from the levels to an image; the best of RUNS each.
A reader that is not installed is skipped with a message.

    python3 fits_compare.py FILE ?RUNS?
"""
import sys
import time


def best(runs, step):
    fastest = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        step()
        fastest = min(fastest, time.perf_counter() - start)
    return fastest * 1000


def main():
    path = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    try:
        import numpy as np
        from astropy.io import fits
    except ImportError as e:
        print(f"astropy/numpy comparison skipped: {e}")
        return
    state = {}

    def load():
        with fits.open(path, memmap=False) as f:
            state["data"] = f[0].data.astype(np.float32)

    def limits():
        d = state["data"]
        state["lim"] = np.nanpercentile(d, [0.25, 99.75])

    def levels():
        low, high = state["lim"]
        state["levels"] = np.clip((state["data"] - low) * (256 / (high - low)), 0, 255).astype(
            np.uint8)

    print(f"{'astropy read (to float32)':44} {best(runs, load):8.1f} ms")
    print(f"{'numpy percentile limits (all pixels)':44} {best(runs, limits):8.1f} ms")
    print(f"{'numpy 8-bit levels (all pixels)':44} {best(runs, levels):8.1f} ms")
    try:
        from PIL import Image
    except ImportError as e:
        print(f"Pillow comparison skipped: {e}")
        return
    print(f"{'Pillow image of the levels':44} "
          f"{best(runs, lambda: Image.fromarray(state['levels']).convert('RGB')):8.1f} ms")


main()
