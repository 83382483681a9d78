#!/usr/bin/python3
"""Times the outside tools on a generated catalog and prints their figures
side by side with those of bench_tables (Google Benchmark JSON output).

usage: compare_tables.py CATALOG BENCH_JSON
"""
import json
import os
import subprocess
import sys
import time


def timed(function, repeat=3):
    """Returns the best wall time of function() in seconds."""
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        function()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def gnu_sort(path, threads):
    """Returns a function that sorts path by the magnitude column with sort -g."""
    command = ["sort", "-t", "\t", "-k6,6g", "--parallel=%d" % threads, "-S", "2G", path]
    environment = dict(os.environ, LC_ALL="C")

    def run():
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True, env=environment)
    return run


def outside_figures(path):
    """Returns the outside tools' times in seconds, by name."""
    import pandas
    from astropy.io import ascii as astropy_ascii

    figures = {}
    frame = None

    def read_pandas():
        nonlocal frame
        frame = pandas.read_csv(path, sep="\t", skiprows=[0, 2], engine="c")
    figures["pandas read_csv"] = timed(read_pandas)
    figures["pandas sort_values mag"] = timed(lambda: frame.sort_values("mag"))
    figures["pandas sort_values name"] = timed(lambda: frame.sort_values("name"))
    figures["pandas range mag"] = timed(
        lambda: frame[(frame["mag"] >= 19.0) & (frame["mag"] <= 19.5)])
    figures["astropy fast reader"] = timed(
        lambda: astropy_ascii.read(path, format="fast_tab", header_start=1, data_start=3,
                                   guess=False), repeat=1)
    figures["sort -g, 1 thread"] = timed(gnu_sort(path, 1), repeat=1)
    figures["sort -g, %d threads" % os.cpu_count()] = timed(gnu_sort(path, os.cpu_count()), repeat=1)
    return figures


def bench_figures(json_path):
    """Returns bench_tables' results by benchmark name (real time in seconds
    and the counters)."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    results = {}
    with open(json_path) as f:
        for entry in json.load(f)["benchmarks"]:
            name = entry["name"].split("/")[0]
            entry["seconds"] = entry["real_time"] * scale[entry["time_unit"]]
            results[name] = entry
    return results


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, json_path = sys.argv[1:]
    ours = bench_figures(json_path)
    theirs = outside_figures(path)
    seconds = {name: entry["seconds"] for name, entry in ours.items()}

    def ms(value):
        return "%10.1f ms" % (value * 1e3)

    def line(what, value, comparison=""):
        print("  %-44s %s  %s" % (what, ms(value), comparison))

    size = os.path.getsize(path)
    parse = ours["BM_ParseText"]
    print("\nCatalog %s: %.1f MB, %d rows\n" % (path, size / 1e6, parse["rows"]))
    print("Parsing a whole table from text")
    line("TabTable, copying the text", seconds["BM_ParseText"])
    line("TabTable, taking over the text", seconds["BM_ParseOwnedText"])
    line("one pass finding every tab and newline", seconds["BM_FindTabsAndNewlines"],
         "parse/pass = %.2f (goal <= 3)" % (seconds["BM_ParseText"] / seconds["BM_FindTabsAndNewlines"]))
    line("pandas read_csv (C engine)", theirs["pandas read_csv"],
         "pandas/parse = %.1f (goal >= 20)" % (theirs["pandas read_csv"] / seconds["BM_ParseText"]))
    line("astropy fast reader", theirs["astropy fast reader"],
         "astropy/parse = %.1f" % (theirs["astropy fast reader"] / seconds["BM_ParseText"]))
    print("\nMemory while parsed")
    print("  %-44s %10.1f MB" % ("heap held by the table", parse["heap_bytes"] / 1e6))
    print("  %-44s %10.1f MB  over by %d bytes (goal: a small constant)" % (
        "text + 8 bytes/cell + 4 bytes/row", parse["heap_limit"] / 1e6, parse["heap_over_limit"]))
    print("\nSorting")
    line("TabTable sort by mag (numeric)", seconds["BM_SortNumeric"])
    line("pandas sort_values mag", theirs["pandas sort_values mag"],
         "pandas/ours = %.1f (goal > 1)" % (theirs["pandas sort_values mag"] / seconds["BM_SortNumeric"]))
    for name in theirs:
        if name.startswith("sort -g"):
            line(name, theirs[name], "ours/sort = %.3f%s" % (
                seconds["BM_SortNumeric"] / theirs[name],
                " (goal <= 0.1)" if "1 thread" in name else ""))
    line("TabTable sort by name (text)", seconds["BM_SortText"])
    line("pandas sort_values name", theirs["pandas sort_values name"])
    print("\nSearching")
    rate = ours["BM_RangeSearchTable"]["rows_per_s"]
    line("TabTable range search over the table", seconds["BM_RangeSearchTable"],
         "%.1f million rows/s (goal >= 20)" % (rate / 1e6))
    line("pandas boolean range selection", theirs["pandas range mag"])
    line("TabTable range search over the file", seconds["BM_RangeSearchFile"],
         "%.1f million rows/s" % (ours["BM_RangeSearchFile"]["rows_per_s"] / 1e6))
    print("\nTable files of 100,000 rows")
    line("findRow (key of the last row)", seconds["BM_FindRow"])
    line("insert of 10 rows (5 replacing, 5 new)", seconds["BM_InsertIntoFile"])


if __name__ == "__main__":
    main()
