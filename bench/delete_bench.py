#!/usr/bin/env python3
"""Times deletes over long lists: a budget category held by 400,000 template
entries of one name, and a top-up contribution whose 400,000 matching top-up
transfers all go with it.

Uses port 5050: run it in a private network namespace,
  unshare -n sh -c 'ip link set lo up && bench/delete_bench.py'

usage: delete_bench.py [--server build/velmora-server] [--entries 400000]"""
import argparse
import http.client
import json
import os
import shutil
import tempfile
import time

from bench_server import start_server, stop_server

HERE = os.path.dirname(os.path.abspath(__file__))


def post(path, body):
    conn = http.client.HTTPConnection("127.0.0.1", 5050, timeout=600)
    t0 = time.perf_counter()
    conn.request("POST", path, body=body, headers={"Host": "127.0.0.1:5050", "Content-Type": "application/json"})
    r = conn.getresponse()
    r.read()
    return r.status, time.perf_counter() - t0


def household(n):
    cats = [{"name": "FOOD", "allocated": 1.0, "warn_pct": 80} for _ in range(n)]
    topups = [{"date": "01/03/2025", "type": "Top-Up (Partner: 5.00)", "amount": 5.0, "note": "", "is_topup": True,
               "topup_category": "Bills", "topup_amount": 5.0} for _ in range(n)]
    contribution = {"category": "MISC", "reason": "Joint top-up contribution \u2014 Bills", "amount": 2.5, "notes":
                    "Top-up from personal", "date": "2025-03-01", "budget_category": "", "paid_with_card": "",
                    "is_purchase": False, "is_topup": True, "topup_category": "Bills", "topup_amount": 5.0}
    period = {"name": "P", "locked": False, "joint_allocated": {"Bills": 100.0}, "transfers": topups,
              "profiles": {"0": {"additional_expenses": [contribution]}}}
    return {"config": {}, "profiles": [{"name": "A", "personal_budget_categories": cats}],
            "active_profile": 0, "periods": {"P": period}, "current_period": "P", "goals": []}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=os.path.join(HERE, "..", "build", "velmora-server"))
    ap.add_argument("--entries", type=int, default=400000)
    a = ap.parse_args()
    folder = tempfile.mkdtemp(prefix="velmora-delete-bench-")
    try:
        data_file = os.path.join(folder, "velmora_data.json")
        with open(data_file, "w") as f:
            json.dump(household(a.entries), f)
        proc, _ = start_server(a.server, folder, lambda: post("/api/heartbeat", ""), quiet=True)
        try:
            # Load and save alone, for comparison: a change that touches no long list.
            post("/api/goal/add", '{"name": "x", "target": 1}')
            _, baseline = post("/api/goal/add", '{"name": "x", "target": 1}')
            s1, cat = post("/api/budget_category/delete", '{"name": "FOOD"}')
            s2, contribution = post("/api/personal/expense/delete", '{"index": 0}')
        finally:
            stop_server(proc)
        with open(data_file) as f:
            doc = json.load(f)
        left_cats = len(doc["profiles"][0]["personal_budget_categories"])
        left_transfers = len(doc["periods"]["P"]["transfers"])
        print(f"{a.entries} entries of one name; a goal add on the same file: {baseline * 1000:.0f} ms")
        print(f"budget category delete: status {s1}, {cat * 1000:.0f} ms, {left_cats} left")
        print(f"contribution delete with its matching top-up transfers: status {s2}, {contribution * 1000:.0f} ms, "
              f"{left_transfers} transfers left")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
