#!/usr/bin/env python3
"""Times velmora-server on a heavy household document, against the reference a
script-language implementation would pay for the same load-change-write.

usage: http_bench.py [--server build/velmora-server] [--runs N]

Prints medians, the ratios (goals: a small change and an expense add at least
12x faster than the reference, the expense add as fast as the goal add, GET
/api/data at least 5x faster than loading the file and writing the answer's
compact sorted form), the view's reads beside GET /api/data (they parse the
same file but answer one period's body) and the server's peak memory against
the file's size (goal: under 5x)."""
import argparse
import json
import os
import shutil
import statistics
import tempfile
import time

from bench_server import request, start_on_heavy_household, stop_server

HERE = os.path.dirname(os.path.abspath(__file__))
# An expense of the current period; the heavy document's last period is open.
EXPENSE_BODY = '{"amount": 12.5, "category": "FOOD", "reason": "bench \\u2014 shop", "date": "2025-03-10"}'


def timed(fn, runs):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return statistics.median(times)


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=os.path.join(HERE, "..", "build", "velmora-server"))
    ap.add_argument("--runs", type=int, default=15)
    a = ap.parse_args()

    folder = tempfile.mkdtemp(prefix="velmora-bench-")
    try:
        proc, conn, data_file, size = start_on_heavy_household(a.server, folder)
        try:
            change = timed(lambda: request(conn, "POST", "/api/goal/add", '{"name": "bench", "target": 10}'), a.runs)
            expense = timed(lambda: request(conn, "POST", "/api/personal/expense/add", EXPENSE_BODY), a.runs)
            data = timed(lambda: request(conn, "GET", "/api/data"), a.runs)
            document = timed(lambda: request(conn, "GET", "/api/document"), a.runs)
            view_text = request(conn, "GET", "/api/view")
            view = timed(lambda: request(conn, "GET", "/api/view"), a.runs)
            # An old period, not the current one: the one the page's switcher asks for.
            other_body = json.dumps({"period": json.loads(view_text)["index"][0]["name"]})
            other_text = request(conn, "POST", "/api/view", other_body)
            view_other = timed(lambda: request(conn, "POST", "/api/view", other_body), a.runs)
            peak = peak_rss_kib(proc.pid) * 1024
            # The page's undo: the whole household written back as the page read it.
            whole = request(conn, "GET", "/api/document")
            save = timed(lambda: request(conn, "POST", "/api/save", whole), a.runs)
            peak_with_save = peak_rss_kib(proc.pid) * 1024
        finally:
            stop_server(proc)

        def reference(change_doc):
            def run():
                with open(data_file, encoding="utf-8") as f:
                    doc = json.load(f)
                change_doc(doc)
                with open(data_file + ".ref", "w", encoding="ascii") as f:
                    json.dump(doc, f, indent=2, ensure_ascii=True)
            return timed(run, a.runs)

        def add_goal(doc):
            doc["goals"].append({"name": "bench", "target": 10.0, "current": 0.0, "deadline": ""})

        def add_expense(doc):
            period = doc["periods"][doc["current_period"]]
            slot = period["profiles"][str(doc.get("active_profile", 0))]
            slot["additional_expenses"].append(
                {"category": "FOOD", "reason": "bench \u2014 shop", "amount": 12.5, "notes": "", "date": "2025-03-10",
                 "budget_category": "", "paid_with_card": "", "is_purchase": False, "is_topup": False,
                 "topup_category": "", "topup_amount": 0.0})
        ref = reference(add_goal)
        ref_expense = reference(add_expense)

        def answer_data():
            with open(data_file, encoding="utf-8") as f:
                doc = json.load(f)
            json.dumps(doc, sort_keys=True, separators=(",", ":"), ensure_ascii=True)
        ref_data = timed(answer_data, a.runs)

        print(f"document: {size / 1e6:.1f} MB, {a.runs} runs each, medians")
        print(f"small change (POST /api/goal/add): {change * 1000:8.1f} ms   reference {ref * 1000:8.1f} ms   "
              f"{ref / change:5.1f}x faster (goal 12x)")
        print(f"expense add (POST /api/personal/expense/add): {expense * 1000:8.1f} ms   "
              f"reference {ref_expense * 1000:8.1f} ms   {ref_expense / expense:5.1f}x faster (goal 12x), "
              f"{expense / change:4.2f}x the goal add's time (goal: no slower)")
        print(f"GET /api/data:                     {data * 1000:8.1f} ms   reference {ref_data * 1000:8.1f} ms   "
              f"{ref_data / data:5.1f}x faster (goal 5x)")
        print(f"GET /api/document (the page's read): {document * 1000:6.1f} ms")
        print(f"GET /api/view (current period, index): {view * 1000:6.1f} ms   "
              f"{len(view_text) / 1e3:6.1f} kB   {view / data:4.2f}x GET /api/data's time")
        print(f"POST /api/view (an old period):       {view_other * 1000:6.1f} ms   "
              f"{len(other_text) / 1e3:6.1f} kB   {view_other / data:4.2f}x GET /api/data's time")
        print(f"peak memory of velmora-server:     {peak / 1e6:8.1f} MB   {peak / size:5.1f}x the file (goal under 5x)")
        print(f"POST /api/save of the whole household ({len(whole) / 1e6:.1f} MB, as undo sends it): {save * 1000:8.1f} ms; "
              f"peak memory with it {peak_with_save / 1e6:.1f} MB, {peak_with_save / size:4.1f}x the file")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
