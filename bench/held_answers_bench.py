#!/usr/bin/env python3
"""Peak memory of velmora-server while clients ask for the whole household and
never read the answer, whether a client that reads is still answered
meanwhile, and how much memory goes back once they have closed.

Uses port 5050: run it in a private network namespace,
  unshare -n sh -c 'ip link set lo up && bench/held_answers_bench.py'

usage: held_answers_bench.py [--server build/velmora-server] [--clients 200]

Goal: peak memory at most 40x the document (about 13 MB) with 200 clients."""
import argparse
import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from bench_server import start_server, stop_server

HERE = os.path.dirname(os.path.abspath(__file__))
REQUEST = b"GET /api/data HTTP/1.1\r\nHost: 127.0.0.1:5050\r\n\r\n"


def status_kib(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def timed_get(path, timeout=120):
    t0 = time.perf_counter()
    conn = http.client.HTTPConnection("127.0.0.1", 5050, timeout=timeout)
    conn.request("GET", path, headers={"Host": "127.0.0.1:5050"})
    r = conn.getresponse()
    body = r.read()
    conn.close()
    return r.status, len(body), time.perf_counter() - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--server", default=os.path.join(HERE, "..", "build", "velmora-server"))
    ap.add_argument("--clients", type=int, default=200)
    ap.add_argument("--hold", type=float, default=8.0, help="seconds the silent clients stay")
    a = ap.parse_args()

    folder = tempfile.mkdtemp(prefix="velmora-held-bench-")
    silent = []
    try:
        data_file = os.path.join(folder, "velmora_data.json")
        subprocess.run([sys.executable, os.path.join(HERE, "make_heavy_doc.py"), data_file], check=True)
        size = os.path.getsize(data_file)
        proc, _ = start_server(a.server, folder, lambda: timed_get("/api/meta", 5))
        try:
            status, length, first = timed_get("/api/data")
            rss_before = status_kib(proc.pid, "VmRSS") * 1024

            for _ in range(a.clients):
                s = socket.socket()
                # A small receive window: the answer stays in the server.
                s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
                s.connect(("127.0.0.1", 5050))
                s.sendall(REQUEST)
                silent.append(s)
            time.sleep(1.0)
            status, length, waited = timed_get("/api/data")
            meta_status, _, meta_waited = timed_get("/api/meta")
            time.sleep(max(0.0, a.hold - 1.0))
            peak = status_kib(proc.pid, "VmHWM") * 1024
            for s in silent:
                s.close()
            silent = []
            time.sleep(3.0)
            timed_get("/api/meta", 5)
            rss_after = status_kib(proc.pid, "VmRSS") * 1024
        finally:
            stop_server(proc)

        print(f"document: {size / 1e6:.1f} MB; answer {length / 1e6:.1f} MB; first GET /api/data {first * 1000:.0f} ms")
        print(f"with {a.clients} clients that do not read:")
        print(f"  GET /api/data of a reading client: status {status} in {waited * 1000:.0f} ms; "
              f"GET /api/meta: status {meta_status} in {meta_waited * 1000:.0f} ms")
        print(f"  peak memory: {peak / 1e6:.1f} MB = {peak / size:.1f}x the document (goal at most 40x)")
        print(f"memory before: {rss_before / 1e6:.1f} MB, after they closed: {rss_after / 1e6:.1f} MB")
    finally:
        for s in silent:
            s.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
