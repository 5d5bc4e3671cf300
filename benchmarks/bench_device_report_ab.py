#!/usr/bin/env python3
"""Runs bench_device_report bare and as the device report, pair by pair, and
prints the report's CPU time as a ratio of the bare read's (minimum, median
and maximum over the rounds).

    bench_device_report_ab.py [--rounds N] [--entries N] [--block N] [--bench PATH]
                              [--client-cpu N] [--meter-cpu N]

Interleaved so that a machine that slows down in between touches both sides
alike, and placed alike: in both arms the client runs on one processor and
the simulated meter on another (by default the last two), as where the
scheduler puts them moves the ratio more than the load does.
"""
import argparse
import os
import sys

from benchpairs import run, spread


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--entries", type=int, default=10000)
    parser.add_argument("--block", type=int, default=100)
    parser.add_argument("--bench", default=os.path.join(here, "..", "build", "benchmarks", "bench_device_report"))
    last = (os.cpu_count() or 1) - 1
    parser.add_argument("--client-cpu", type=int, default=max(last - 1, 0))
    parser.add_argument("--meter-cpu", type=int, default=last)
    args = parser.parse_args()
    print("client on processor %d, meter on processor %d" % (args.client_cpu, args.meter_cpu), flush=True)
    ratios = []
    for _ in range(args.rounds):
        bare = run(args.bench, "bare", args.block, args.entries, args.client_cpu, args.meter_cpu)[1]
        report = run(args.bench, "report", args.block, args.entries, args.client_cpu, args.meter_cpu)[1]
        ratios.append(report / bare)
        print("  bare %.3f s CPU | report %.3f s CPU | %.2fx" % (bare, report, ratios[-1]), flush=True)
    print("%d entries, blocks of %d, %d rounds: CPU ratio report/bare %s"
          % (args.entries, args.block, args.rounds, spread(ratios)), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
