#!/usr/bin/env python3
"""Reads kivo-verifica's standard error, copies it to FILE and prints the steady rate of the run: the
milliseconds per record between the first and the last progress line ("n/N", every 1,000 records),
which leave out start-up, the spreadsheet's reading, the claim of the run's second and the closing
of the documents. Prints "- -" when fewer than two progress lines came.
Usage: kivo-verifica ... 2>&1 >/dev/null | progress-times.py FILE"""
import re
import sys
import time

progress = re.compile(r"^(\d+)/(\d+)$")
seen = {}
with open(sys.argv[1], "w") as copy:
    for line in sys.stdin:
        copy.write(line)
        match = progress.match(line.strip())
        if match:
            seen[int(match.group(1))] = time.monotonic()
done = sorted(seen)
if len(done) < 2:
    print("- -")
else:
    first, last = done[0], done[-1]
    print(f"{(seen[last] - seen[first]) * 1000 / (last - first):.4f} {last - first}")
