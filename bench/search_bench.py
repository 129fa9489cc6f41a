#!/usr/bin/env python3
"""Times POST /api/search on the heavy household (260 periods, 26,000 expenses
and 7,800 joint transactions) beside two floors taken in the same run, in
turns, so that a busy machine weighs on all alike: GET /api/meta (loads the
same household and answers a few keys: what any read of the household costs)
and GET /api/view (loads it and answers one period and every period's figures).
Each search's own cost is the median of its time less the floor's in the same
turn.

Uses port 5050: run it in a private network namespace,
  unshare -n sh -c 'ip link set lo up && python3 bench/search_bench.py'

usage: search_bench.py [--server build/velmora-server] [--runs N]

Goal: every search the page sends (at most 200 listed) answered within 100 ms
(median); the best time of each is printed too, as the least a busy machine
adds."""
import argparse
import json
import os
import shutil
import statistics
import tempfile
import time

from bench_server import request, start_on_heavy_household, stop_server

HERE = os.path.dirname(os.path.abspath(__file__))
GOAL_MS = 100.0

# What the page sends: a word typed alone, with filters, and nothing at all
# (every entry matches, the newest 200 are listed).
SEARCHES = [
    ("a text found in few entries", {"text": "shop 12"}),
    ("a text found in every expense", {"text": "WEEKLY"}),
    ("category, card, amounts and days", {"category": "FOOD", "card": "Visa", "min_amount": 20,
                                          "max_amount": 200, "from": "2010-01-01", "to": "2020-12-31"}),
    ("budget category and text", {"budget_category": "GROCERIES", "text": "shop"}),
    ("no filter: every entry", {}),
]
# Not what the page sends: how the answer's size weighs.
LARGE = ("no filter, 5,000 listed", {"limit": 5000})


def once(fn):
    t0 = time.perf_counter()
    fn()
    return time.perf_counter() - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=os.path.join(HERE, "..", "build", "velmora-server"))
    ap.add_argument("--runs", type=int, default=15)
    a = ap.parse_args()

    folder = tempfile.mkdtemp(prefix="velmora-search-bench-")
    try:
        proc, conn, _, size = start_on_heavy_household(a.server, folder)
        searches = SEARCHES + [LARGE]
        bodies = [json.dumps(filters) for _, filters in searches]
        metas, views = [], []
        times = [[] for _ in searches]
        try:
            answers = [json.loads(request(conn, "POST", "/api/search", body)) for body in bodies]
            for _ in range(a.runs):
                metas.append(once(lambda: request(conn, "GET", "/api/meta")))
                views.append(once(lambda: request(conn, "GET", "/api/view")))
                for i, body in enumerate(bodies):
                    times[i].append(once(lambda: request(conn, "POST", "/api/search", body)))
        finally:
            stop_server(proc)
        meta = statistics.median(metas)
        view = statistics.median(views)
        rows = [(name, statistics.median(t), min(t), statistics.median([x - m for x, m in zip(t, metas)]),
                 answer["count"], len(answer["matches"]))
                for (name, _), t, answer in zip(searches, times, answers)]

        print(f"document: {size / 1e6:.1f} MB, {a.runs} runs each, medians")
        print(f"floor GET /api/meta (loads the household, answers a few keys): {meta * 1000:6.1f} ms, best {min(metas) * 1000:6.1f} ms")
        print(f"      GET /api/view (loads it, answers one period and the index): {view * 1000:6.1f} ms, best {min(views) * 1000:6.1f} ms")
        worst = 0.0
        for i, (name, t, best, over, count, listed) in enumerate(rows):
            if i < len(SEARCHES):
                worst = max(worst, t)
            print(f"POST /api/search, {name:34} {t * 1000:6.1f} ms (floor +{over * 1000:5.1f} ms), best {best * 1000:6.1f} ms   "
                  f"{count:6} matches, {listed:5} listed")
        verdict = "met" if worst * 1000 <= GOAL_MS else "MISSED"
        print(f"slowest search the page sends {worst * 1000:.1f} ms: goal {GOAL_MS:.0f} ms {verdict}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
