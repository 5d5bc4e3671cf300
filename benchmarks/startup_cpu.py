#!/usr/bin/env python3
"""CPU time the program spends until its window is idle, offscreen.

Starts the program in a fresh working directory (with a dictionaries folder
copied from --folder, or an empty one), samples its user + system CPU time
from /proc/<pid>/stat every 20 ms, and takes the window as idle once that
time has not grown for one second; the figure is the CPU time at the start of
that quiet second. The program is then stopped. Prints each run and the median.

    benchmarks/startup_cpu.py build/kalvio                      # empty folder
    build/benchmarks/bench_dictionary_load --write-folder /tmp/f
    benchmarks/startup_cpu.py build/kalvio --folder /tmp/f/dictionaries --runs 7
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
            last, since = cpu_seconds(process.pid), time.monotonic()
            while time.monotonic() - start < limit:
                time.sleep(0.02)
                if process.poll() is not None:
                    raise RuntimeError("the program ended by itself")
                now = cpu_seconds(process.pid)
                if now != last:
                    last, since = now, time.monotonic()
                elif time.monotonic() - since >= quiet:
                    return last
            raise RuntimeError("the program did not go idle")
        finally:
            process.send_signal(signal.SIGKILL)
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--folder", help="dictionaries folder to start with (default: empty)")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    times = []
    for run in range(args.runs):
        seconds = one_run(args.program, args.folder)
        times.append(seconds)
        print(f"run {run + 1}: {seconds:.2f} s CPU to idle")
    print(f"median: {statistics.median(times):.2f} s CPU to idle")


if __name__ == "__main__":
    sys.exit(main())
