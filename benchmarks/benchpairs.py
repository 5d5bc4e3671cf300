"""What the pair-by-pair comparisons of a benchmark's two modes share."""
import os
import re
import statistics
import subprocess


def run(bench, mode, block, entries, client_cpu=None, meter_cpu=None):
    """One run of a mode: its wall and client CPU time in seconds. With the
    processors given, the client (every thread) runs on one and the meter
    child on the other, the same in every run."""
    command = [bench, "--mode", mode, "--block", str(block), "--entries", str(entries)]
    env = dict(os.environ)
    if client_cpu is not None:
        command = ["taskset", "-c", str(client_cpu)] + command
    if meter_cpu is not None:
        env["KALVIO_BENCH_METER_CPU"] = str(meter_cpu)
    out = subprocess.run(command, capture_output=True, text=True, check=True, env=env).stdout
    wall = re.search(r"wall time\s+([\d.]+)", out)
    cpu = float(re.search(r"client CPU time\s+([\d.]+)", out).group(1))
    return (float(wall.group(1)) if wall else None), cpu


def spread(values):
    return "min %.2f  median %.2f  max %.2f" % (min(values), statistics.median(values), max(values))
