#!/usr/bin/env python3
"""Puts the recall benchmark's cases to running services through GET /api/cerca and prints, for
each, the share of the listed-name queries of every kind whose entry it finds, the share of the
names not listed that get any hit, and the hits per query: two builds measured on the very same
queries (the benchmark's cases depend on the text folding of the build that makes them).

    kivo_recall_bench LISTS --print-cases > cases.tsv
    compare-services.py cases.tsv LABEL=PORT [LABEL=PORT ...]
"""
import collections
import json
import sys
import urllib.parse
import urllib.request


def hits(port, query):
    url = f"http://127.0.0.1:{port}/api/cerca?" + urllib.parse.urlencode({"q": query})
    try:
        with urllib.request.urlopen(url) as answer:
            return [(r["lista"], r["id"]) for r in json.load(answer)["risultati"]]
    except urllib.error.HTTPError as refused:  # a query the service refuses (blank once normalised)
        if refused.code == 400:
            return []
        raise


def main():
    cases = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8")]
    services = [arg.split("=", 1) for arg in sys.argv[2:]]
    for label, port in services:
        found = collections.Counter()
        count = collections.Counter()
        hit_count = collections.Counter()
        for kind, apart, lista, ident, query in cases:
            got = hits(port, query)
            groups = [kind] + ([] if apart == "1" or kind == "not listed" else ["all listed"])
            for group in groups:
                count[group] += 1
                hit_count[group] += len(got)
                found[group] += bool(got) if kind == "not listed" else (lista, ident) in got
        print(f"== {label} (port {port})")
        print(f"{'kind':26} {'cases':>6} {'found':>8} {'hits/q':>7}")
        for group in sorted(count, key=lambda g: (g in ("all listed", "not listed"), g)):
            share = 100.0 * found[group] / count[group]
            print(f"{group:26} {count[group]:6} {share:7.2f}% {hit_count[group] / count[group]:7.2f}")


if __name__ == "__main__":
    main()
