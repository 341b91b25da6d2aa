#!/usr/bin/env python3
"""Prints the CPU time of each command in a hyperfine JSON export, in order:
its mean user + system seconds.

usage: figures.py JSON
"""
import json
import sys


def main():
    with open(sys.argv[1]) as export:
        results = json.load(export)["results"]
    for result in results:
        print("%.4f" % (result["user"] + result["system"]))


if __name__ == "__main__":
    main()
