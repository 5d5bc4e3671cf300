"""What the pair-by-pair comparisons of a benchmark's two modes share."""
import re
import statistics
import subprocess


def run(bench, mode, block, entries):
    """One run of a mode: its wall and client CPU time in seconds."""
    out = subprocess.run([bench, "--mode", mode, "--block", str(block), "--entries", str(entries)],
                         capture_output=True, text=True, check=True).stdout
    wall = re.search(r"wall time\s+([\d.]+)", out)
    cpu = float(re.search(r"client CPU time\s+([\d.]+)", out).group(1))
    return (float(wall.group(1)) if wall else None), cpu


def spread(values):
    return "min %.2f  median %.2f  max %.2f" % (min(values), statistics.median(values), max(values))
