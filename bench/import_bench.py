#!/usr/bin/env python3
"""Times the statement import on the heavy household (make_heavy_doc.py): the
preview of a 10,000-line CSV (goal: within 1 s) and the apply of all its lines
(goal: within the time of one ordinary change plus 1 s), against the floor of
that ordinary change (POST /api/personal/expense/add) taken in the same run.
Each run imports a file of its own, so no line is a duplicate of an earlier run's.

usage: import_bench.py [--server build/velmora-server] [--runs N] [--lines N]
Runs velmora-server on port 5050: run it where nothing else listens there, e.g.
    unshare -n sh -c 'ip link set lo up && python3 bench/import_bench.py'"""
import argparse
import base64
import datetime
import http.client
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from bench_server import require_free_port, start_server, stop_server

HERE = os.path.dirname(os.path.abspath(__file__))
EXPENSE_BODY = '{"amount": 12.5, "category": "FOOD", "reason": "bench shop", "date": "2025-03-10"}'


def request(conn, path, body):
    conn.request("POST", path, body=body,
                 headers={"Host": "127.0.0.1:5050", "Content-Type": "application/json"})
    r = conn.getresponse()
    data = r.read()
    if r.status != 200:
        raise SystemExit(f"POST {path}: status {r.status}: {data[:200]!r}")
    return data


def statement(run, lines, first, last):
    """A UK-shaped CSV of lines purchases spread over the period's days."""
    days = (last - first).days + 1
    rows = ["Date,Description,Amount"]
    for i in range(lines):
        day = first + datetime.timedelta(days=i % days)
        rows.append(f'{day.strftime("%d/%m/%Y")},"SHOP {chr(65 + run % 26)}{chr(65 + i % 26)} '
                    f'run{run} item{i}",-{1 + i % 300}.{i % 100:02d}')
    return ("\n".join(rows) + "\n").encode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=os.path.join(HERE, "..", "build", "velmora-server"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--lines", type=int, default=10000)
    a = ap.parse_args()

    folder = tempfile.mkdtemp(prefix="velmora-import-bench-")
    try:
        data_file = os.path.join(folder, "velmora_data.json")
        subprocess.run([sys.executable, os.path.join(HERE, "make_heavy_doc.py"), data_file], check=True)
        with open(data_file, encoding="utf-8") as f:
            doc = json.load(f)
        current = doc["periods"][doc["current_period"]]
        first = datetime.date.fromisoformat(current["period_start"])
        last = datetime.date.fromisoformat(current["period_end"])
        size = os.path.getsize(data_file)
        require_free_port()

        def connected():
            conn = http.client.HTTPConnection("127.0.0.1", 5050, timeout=120)
            request(conn, "/api/heartbeat", "")
            return conn

        proc, conn = start_server(a.server, folder, connected)
        floors, previews, applies = [], [], []
        try:
            for run in range(a.runs):
                t0 = time.perf_counter()
                request(conn, "/api/personal/expense/add", EXPENSE_BODY)
                floors.append(time.perf_counter() - t0)

                body = json.dumps({"file_name": "statement.csv", "target": "personal", "card": "",
                                   "content": base64.b64encode(statement(run, a.lines, first, last)).decode()})
                t0 = time.perf_counter()
                preview = json.loads(request(conn, "/api/import/preview", body))
                previews.append(time.perf_counter() - t0)
                included = [l for l in preview["lines"] if l["include"]]
                if len(included) != a.lines:
                    raise SystemExit(f"run {run}: {len(included)} of {a.lines} lines included")

                body = json.dumps({"target": "personal", "card": "", "format": "csv",
                                   "csv_header": preview["csv"]["header"],
                                   "mapping": preview["csv"]["mapping"], "lines": included})
                t0 = time.perf_counter()
                done = json.loads(request(conn, "/api/import/apply", body))
                applies.append(time.perf_counter() - t0)
                if done["added"] != a.lines:
                    raise SystemExit(f"run {run}: added {done['added']} of {a.lines}")
        finally:
            stop_server(proc)

        floor = statistics.median(floors)
        preview_t = statistics.median(previews)
        apply_t = statistics.median(applies)
        final = os.path.getsize(data_file)
        print(f"document: {size / 1e6:.1f} MB at start, {final / 1e6:.1f} MB at the end; "
              f"{a.runs} runs of {a.lines} lines, medians")
        print(f"floor, an ordinary change (POST /api/personal/expense/add): {floor * 1000:8.1f} ms")
        print(f"preview of a {a.lines}-line CSV:  {preview_t * 1000:8.1f} ms   (goal: within 1000 ms) "
              f"{'met' if preview_t <= 1.0 else 'MISSED'}")
        print(f"apply of its {a.lines} lines:      {apply_t * 1000:8.1f} ms   "
              f"(goal: within the floor + 1000 ms = {(floor + 1) * 1000:.1f} ms) "
              f"{'met' if apply_t <= floor + 1.0 else 'MISSED'}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
