#!/usr/bin/env python3
"""Wall time of two commands run in turns, ours then the floor, then the floor
then ours, and so on: whatever else the machine does meanwhile falls on both
alike, which one run of each after the other cannot promise.

usage: alternate.py RUNS WARMUPS -- OURS... -- FLOOR...
Prints the median wall seconds of ours, of the floor, and the median of the
runs' ratios, one a line. A command that fails stops it with exit status 1.
"""
import statistics
import subprocess
import sys
import time


def timed(command):
    start = time.perf_counter()
    finished = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if finished.returncode != 0:
        sys.exit("%s exited with %d" % (command[0], finished.returncode))
    return elapsed


def main():
    runs, warmups = int(sys.argv[1]), int(sys.argv[2])
    split = sys.argv.index("--", 4)
    ours, floor = sys.argv[4:split], sys.argv[split + 1:]
    for _ in range(warmups):
        timed(ours)
        timed(floor)
    our_times, floor_times = [], []
    for run in range(runs):
        pair = (ours, floor) if run % 2 == 0 else (floor, ours)
        first, second = timed(pair[0]), timed(pair[1])
        our_times.append(first if run % 2 == 0 else second)
        floor_times.append(second if run % 2 == 0 else first)
    ratios = [o / f for o, f in zip(our_times, floor_times)]
    for figure in (statistics.median(our_times), statistics.median(floor_times),
                   statistics.median(ratios)):
        print("%.4f" % figure)


if __name__ == "__main__":
    main()
