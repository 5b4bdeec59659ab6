"""Runs two builds of load_benchmark side by side and prints their figures in one table.

Usage: compare_load_benchmark.py OLD_BINARY NEW_BINARY [--rounds N]

Each round runs every case once with each binary, in turns (the first binary of a round
alternates), so both see the same machine load. A figure is the median, over the rounds, of
the median per load (or per lookup) that load_benchmark prints, on the wall clock and in the
CPU time of its thread (less moved by other processes on a busy machine). See README.md.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys

CASES = ["reload_4000_ids", "auto_ids_10mb", "ids_100000", "lookup"]
LINE = re.compile(r"^(?P<name>\S+)\s.*?median\s+(?P<median>[0-9.]+) (?P<unit>ms|ns)\s+cpu\s+(?P<cpu>[0-9.]+)")


def run_case(binary, case):
    """The {figure name: (wall median, cpu median, unit)} of one run of one case."""
    result = subprocess.run([binary, "--case", case], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit(f"{binary} --case {case} failed: {result.stderr.strip()}")
    figures = {}
    for line in result.stdout.splitlines():
        match = LINE.match(line)
        if match:
            figures[match["name"]] = (float(match["median"]), float(match["cpu"]), match["unit"])
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    binaries = {"old": args.old, "new": args.new}
    samples = {}  # (figure, build, clock) -> medians
    units = {}
    load_before = os.getloadavg()
    for round_index in range(args.rounds):
        order = ["old", "new"] if round_index % 2 == 0 else ["new", "old"]
        for case in CASES:
            for build in order:
                for name, (wall, cpu, unit) in run_case(binaries[build], case).items():
                    samples.setdefault((name, build, "wall"), []).append(wall)
                    samples.setdefault((name, build, "cpu"), []).append(cpu)
                    units[name] = unit
    load_after = os.getloadavg()

    print(f"{args.rounds} rounds; load average {load_before[0]:.1f} before, {load_after[0]:.1f} after")
    print(f"| figure | unit | old wall | new wall | new/old | old cpu | new cpu | new/old |")
    print(f"|---|---|---|---|---|---|---|---|")
    for name, unit in units.items():
        row = f"| {name} | {unit} |"
        for clock in ("wall", "cpu"):
            old = statistics.median(samples[(name, "old", clock)])
            new = statistics.median(samples[(name, "new", clock)])
            row += f" {old:.3f} | {new:.3f} | {new / old:.2f} |"
        print(row)


if __name__ == "__main__":
    main()
