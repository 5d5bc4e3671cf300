#!/usr/bin/env python3
"""Runs bench_profile_editor bare and through the editor, pair by pair, and
prints the editor's wall and CPU time as a ratio of the bare read's (minimum,
median and maximum over the rounds), for each block size asked for.

    bench_profile_editor_ab.py [--rounds N] [--entries N] [--blocks 5,100,0]
                               [--bench PATH]

Interleaved so that a machine that slows down in between touches both sides
alike.
"""
import argparse
import os
import sys

from benchpairs import run, spread


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--entries", type=int, default=10000)
    parser.add_argument("--blocks", default="5,100,0", help="entries per request, 0 for the whole buffer")
    parser.add_argument("--bench", default=os.path.join(here, "..", "build", "benchmarks", "bench_profile_editor"))
    args = parser.parse_args()
    for block in [int(b) for b in args.blocks.split(",")]:
        walls, cpus = [], []
        for _ in range(args.rounds):
            bare = run(args.bench, "bare", block, args.entries)
            editor = run(args.bench, "editor", block, args.entries)
            walls.append(editor[0] / bare[0])
            cpus.append(editor[1] / bare[1])
            print("  block %-5s bare %.3f s wall %.3f s CPU | editor %.3f s wall %.3f s CPU"
                  % (block or "whole", bare[0], bare[1], editor[0], editor[1]), flush=True)
        print("block %s, %d entries, %d rounds: wall ratio %s; CPU ratio %s"
              % (block or "whole", args.entries, args.rounds, spread(walls), spread(cpus)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
