#!/usr/bin/env python3
"""CPU and wall time the program spends until its window is idle, offscreen.

Starts the program in a fresh working directory (with a dictionaries folder
copied from --folder, or an empty one), samples its user + system CPU time
from /proc/<pid>/stat every 20 ms, and takes the window as idle once that
time has not grown for one second; the figures are the CPU time and the time
since the start at the beginning of that quiet second. The program is then
stopped; its CPU time is taken from the kernel's account of the stopped
process (microseconds, every thread, also those that ended), so the quiet
second's little is counted too. Prints each run and the median.

With --against, a second program (such as build/benchmarks/bench_bare_window,
a bare Qt window with the same menus) runs before each run of the first, and
the ratios of the two are printed as well (minimum, median, maximum).

    benchmarks/startup_cpu.py build/sources/kalvio                      # empty folder
    benchmarks/startup_cpu.py build/sources/kalvio --against build/benchmarks/bench_bare_window
    build/benchmarks/bench_dictionary_load --write-folder /tmp/f
    benchmarks/startup_cpu.py build/sources/kalvio --folder /tmp/f/dictionaries --runs 7
    # what the dictionaries add: the same program with an empty folder in turn
    benchmarks/startup_cpu.py build/sources/kalvio --folder /tmp/f/dictionaries \
        --against build/sources/kalvio --against-folder empty
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def one_run(program, folder, quiet=1.0, limit=60.0):
    with tempfile.TemporaryDirectory() as work:
        target = os.path.join(work, "dictionaries")
        if folder:
            shutil.copytree(folder, target)
        else:
            os.mkdir(target)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/kalvio-no-bus")
        process = subprocess.Popen([os.path.abspath(program)], cwd=work, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            start = time.monotonic()
            last, since = cpu_seconds(process.pid), start
            while time.monotonic() - start < limit:
                time.sleep(0.02)
                if process.poll() is not None:
                    raise RuntimeError("the program ended by itself")
                now = cpu_seconds(process.pid)
                if now != last:
                    last, since = now, time.monotonic()
                elif time.monotonic() - since >= quiet:
                    wall = since - start
                    break
            else:
                raise RuntimeError("the program did not go idle")
        finally:
            process.send_signal(signal.SIGKILL)
            _, _, usage = os.wait4(process.pid, 0)
            process.returncode = -signal.SIGKILL
        return usage.ru_utime + usage.ru_stime, wall


def spread(values):
    return f"min {min(values):.2f}  median {statistics.median(values):.2f}  max {max(values):.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--folder", help="dictionaries folder to start with (default: empty)")
    parser.add_argument("--against", help="a second program to compare with, run in turn with the first")
    parser.add_argument("--against-folder",
                        help="dictionaries folder of the --against program ('empty' for an empty one; "
                             "default: the same as --folder)")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    against_folder = args.folder if args.against_folder is None else args.against_folder
    if against_folder == "empty":
        against_folder = None
    cpus, walls, cpu_ratios, wall_ratios = [], [], [], []
    for run in range(args.runs):
        if args.against:
            other_cpu, other_wall = one_run(args.against, against_folder)
        cpu, wall = one_run(args.program, args.folder)
        cpus.append(cpu)
        walls.append(wall)
        line = f"run {run + 1}: {cpu:.3f} s CPU, {wall:.2f} s wall to idle"
        if args.against:
            cpu_ratios.append(cpu / max(other_cpu, 0.01))
            wall_ratios.append(wall / max(other_wall, 0.01))
            line += f" (against {other_cpu:.3f} s CPU, {other_wall:.2f} s wall)"
        print(line, flush=True)
    print(f"median: {statistics.median(cpus):.3f} s CPU, {statistics.median(walls):.2f} s wall to idle")
    if args.against:
        print(f"CPU ratio  {spread(cpu_ratios)}")
        print(f"wall ratio {spread(wall_ratios)}")


if __name__ == "__main__":
    sys.exit(main())
