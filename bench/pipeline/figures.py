#!/usr/bin/env python3
"""Prints one figure of each command in a hyperfine JSON export, in order.

usage: figures.py JSON cpu|median
cpu: mean user + system seconds; median: median wall seconds.
"""
import json
import sys


def main():
    path, figure = sys.argv[1], sys.argv[2]
    with open(path) as export:
        results = json.load(export)["results"]
    for result in results:
        value = result["user"] + result["system"] if figure == "cpu" else result["median"]
        print("%.4f" % value)


if __name__ == "__main__":
    main()
