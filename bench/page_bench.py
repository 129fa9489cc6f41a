#!/usr/bin/env python3
"""Every speed figure of the page and the desktop window in one table, each
beside a floor measured in the same run, with the machine's load.

usage: page_bench.py [--build build] [--runs N]

Uses port 5050 and starts its own Xvfb (with openbox when installed) on a free
display; as root, run it in a private network namespace:
    unshare -n sh -c 'ip link set lo up && python3 bench/page_bench.py'

Chromium (headless, no network recording, bench/page_bench_chromium.mjs), on
the heavy household (bench/make_heavy_doc.py): the page's first screen with
figures, the screen refreshed after adding an expense, after undoing one, and
after switching periods, each from the page's own timeline marks. Floor: the
same browser fetching one answer (/api/meta) and painting one line
(bench/floor.html, served by the same service).

Desktop window: build/velmora launched from a copy of the build folder, from
the start of the process to the page's first screen (reported through the
window's VELMORA_REPORT_FIRST_SCREEN hook), on a small household (3 periods)
and on the heavy one; then, on the heavy one, the PSS of velmora and every
process under it (the web views' processes) after 5 s idle. Floor:
build/bench/bare_window, a bare GTK window with a WebKit view, showing the
floor page of a velmora-server already running, measured the same way (its
PSS leaves out that server's)."""
import argparse
import http.client
import json
import os
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from bench_server import start_server, stop_server

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
FIRST_SCREEN = "velmora: first screen at "
IDLE_SECONDS = 5


def port_taken():
    try:
        socket.create_connection(("127.0.0.1", 5050), timeout=0.2).close()
        return True
    except OSError:
        return False


def wait_port_free(seconds=15):
    end = time.monotonic() + seconds
    while port_taken():
        if time.monotonic() > end:
            raise SystemExit("port 5050 stayed taken after a run")
        time.sleep(0.05)


def load():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


class Display:
    """An Xvfb on a free display number, with openbox on it when installed."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.wm = None
        if shutil.which("openbox"):
            self.wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=self.name),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)  # it manages the windows made after it is up

    def close(self):
        for p in (self.wm, self.xvfb):
            if p:
                p.terminate()
                p.wait(10)


def process_tree(root):
    """root and every process below it."""
    children = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(name))
        except OSError:
            continue
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except OSError:
            pass
    return total


def launch_to_first_screen(argv, env, measure_pss):
    """Starts argv and waits for its first-screen line. Gives the seconds from
    the start to it and, when asked, the process tree's PSS in KiB after
    IDLE_SECONDS more."""
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    output = []
    try:
        shown = None
        deadline = start + 60
        buffered = b""
        while shown is None:
            left = deadline - time.monotonic()
            if left <= 0 or proc.poll() is not None:
                raise SystemExit(f"{argv[0]} showed no first screen:\n" + b"".join(output).decode(errors="replace"))
            if not select.select([proc.stderr], [], [], left)[0]:
                continue
            chunk = os.read(proc.stderr.fileno(), 65536)
            output.append(chunk)
            buffered += chunk
            for line in buffered.decode(errors="replace").splitlines():
                if line.startswith(FIRST_SCREEN):
                    shown = float(line[len(FIRST_SCREEN):])
        # The rest of its output is read and dropped, so that it never blocks.
        threading.Thread(target=lambda: proc.stderr.read(), daemon=True).start()
        pss = None
        if measure_pss:
            time.sleep(IDLE_SECONDS)
            pss = pss_kib(process_tree(proc.pid))
        return shown - start, pss
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(10)
        time.sleep(0.3)  # the web views' processes end once their parent has


def window_env(display, home):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(DISPLAY=display.name, HOME=home, VELMORA_REPORT_FIRST_SCREEN="1")
    env.pop("WAYLAND_DISPLAY", None)
    return env


def installation(build, folder, doc):
    """A copy of the build's velmora with its Data folder and doc as its household."""
    os.makedirs(folder)
    shutil.copy2(os.path.join(build, "velmora"), folder)
    shutil.copytree(os.path.join(build, "Data"), os.path.join(folder, "Data"))
    shutil.copy2(doc, os.path.join(folder, "velmora_data.json"))
    return os.path.join(folder, "velmora")


def window_runs(argv, env, runs, measure_pss):
    """One launch to warm the file cache, then runs measured ones."""
    launch_to_first_screen(argv, env, False)
    wait_port_free()
    times, pss = [], []
    for _ in range(runs):
        t, p = launch_to_first_screen(argv, env, measure_pss)
        wait_port_free()
        times.append(t * 1000)
        if p is not None:
            pss.append(p)
    return times, pss


def floor_window_runs(build, folder, doc, env, runs, measure_pss):
    """bare_window on the floor page of a velmora-server with doc."""
    os.makedirs(os.path.join(folder, "Data", "static"))
    shutil.copy2(os.path.join(HERE, "floor.html"), os.path.join(folder, "Data", "static", "floor.html"))
    shutil.copy2(doc, os.path.join(folder, "velmora_data.json"))

    def ready():
        conn = http.client.HTTPConnection("127.0.0.1", 5050, timeout=10)
        conn.request("GET", "/static/floor.html", headers={"Host": "127.0.0.1:5050"})
        if conn.getresponse().status != 200:
            raise OSError("not served yet")

    proc, _ = start_server(os.path.join(build, "velmora-server"), folder, ready, quiet=True)
    try:
        argv = [os.path.join(build, "bench", "bare_window"), "http://127.0.0.1:5050/static/floor.html"]
        launch_to_first_screen(argv, env, False)
        times, pss = [], []
        for _ in range(runs):
            t, p = launch_to_first_screen(argv, env, measure_pss)
            times.append(t * 1000)
            if p is not None:
                pss.append(p)
        return times, pss
    finally:
        stop_server(proc)
        wait_port_free()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(REPO, "build"))
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    for needed in ("velmora", "velmora-server", os.path.join("bench", "bare_window")):
        if not os.path.exists(os.path.join(build, needed)):
            raise SystemExit(f"{os.path.join(build, needed)} is missing: build first")
    if port_taken():
        raise SystemExit("port 5050 is busy: run in a private network namespace (see the usage)")

    load_before = load()
    work = tempfile.mkdtemp(prefix="velmora-page-bench-")
    display = None
    try:
        heavy = os.path.join(work, "heavy.json")
        small = os.path.join(work, "small.json")
        subprocess.run([sys.executable, os.path.join(HERE, "make_heavy_doc.py"), heavy], check=True)
        subprocess.run([sys.executable, os.path.join(HERE, "make_heavy_doc.py"), small, "--periods", "3"], check=True)
        heavy_size = os.path.getsize(heavy)

        chromium = json.loads(subprocess.run(
            ["node", os.path.join(HERE, "page_bench_chromium.mjs"), heavy, os.path.join(HERE, "floor.html"),
             str(a.runs)], check=True, capture_output=True, text=True, cwd=REPO,
            env=dict(os.environ, VELMORA_BUILD_DIR=build)).stdout.strip().splitlines()[-1])

        display = Display()
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = window_env(display, home)
        small_app = installation(build, os.path.join(work, "small"), small)
        heavy_app = installation(build, os.path.join(work, "heavy"), heavy)
        small_ours, _ = window_runs([small_app], env, a.runs, False)
        small_floor, _ = floor_window_runs(build, os.path.join(work, "floor-small"), small, env, a.runs, False)
        heavy_ours, heavy_pss = window_runs([heavy_app], env, a.runs, True)
        heavy_floor, floor_pss = floor_window_runs(build, os.path.join(work, "floor-heavy"), heavy, env, a.runs,
                                                   True)
    finally:
        if display:
            display.close()
        shutil.rmtree(work, ignore_errors=True)

    med = statistics.median
    rows = [
        ("Chromium: first screen with figures", chromium["first_screen"], "ms"),
        ("Chromium: refresh after adding an expense", chromium["add_expense"], "ms"),
        ("Chromium: undo", chromium["undo"], "ms"),
        ("Chromium: period switch", chromium["period_switch"], "ms"),
        ("Desktop window: launch to first full screen, small household",
         {"ours": small_ours, "floor": small_floor}, "ms"),
        ("Desktop window: launch to first full screen, heavy household",
         {"ours": heavy_ours, "floor": heavy_floor}, "ms"),
        (f"Desktop window: process tree PSS after {IDLE_SECONDS} s idle, heavy",
         {"ours": [p / 1024 for p in heavy_pss], "floor": [p / 1024 for p in floor_pss]}, "MiB"),
    ]
    print(f"heavy household {heavy_size / 1e6:.1f} MB; {a.runs} runs each "
          f"(period switch: {len(chromium['period_switch']['ours'])}); medians")
    print("| Figure | Velmora | Floor | Ratio |")
    print("|---|---:|---:|---:|")
    for label, figures, unit in rows:
        ours, floor = med(figures["ours"]), med(figures["floor"])
        print(f"| {label} | {ours:.0f} {unit} | {floor:.0f} {unit} | {ours / floor:.1f}x |")
    print(f"load before: {load_before}")
    print(f"load after:  {load()}")


if __name__ == "__main__":
    main()
