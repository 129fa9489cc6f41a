"""Starting a copy of velmora-server for a benchmark, shared by the bench scripts."""
import http.client
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def start_server(binary, folder, ready, quiet=False):
    """Copies binary into folder, starts it there in a session of its own and
    waits (20 s at most) until ready() returns without an OSError. Gives the
    process and what ready() returned; stop it with stop_server."""
    server = os.path.join(folder, "velmora-server")
    shutil.copy2(binary, server)
    proc = subprocess.Popen([server], cwd=folder, start_new_session=True,
                            stderr=subprocess.DEVNULL if quiet else None)
    end = time.time() + 20
    while True:
        try:
            return proc, ready()
        except OSError:
            if proc.poll() is not None:
                raise SystemExit("velmora-server ended at start")
            if time.time() > end:
                stop_server(proc)
                raise SystemExit("velmora-server did not start (is port 5050 free?)")
            time.sleep(0.1)


def stop_server(proc):
    os.killpg(proc.pid, signal.SIGTERM)
    proc.wait(10)


def request(conn, method, path, body=None):
    """One request on conn; anything but status 200 ends the benchmark."""
    headers = {"Host": "127.0.0.1:5050"}
    if body is not None:
        headers["Content-Type"] = "application/json"
    conn.request(method, path, body=body, headers=headers)
    r = conn.getresponse()
    data = r.read()
    if r.status != 200:
        raise SystemExit(f"{method} {path}: status {r.status}: {data[:200]!r}")
    return data


def require_free_port():
    """Ends the benchmark when something already listens on 5050: it would
    measure that copy, which may hold someone's real household."""
    try:
        socket.create_connection(("127.0.0.1", 5050), timeout=0.2).close()
    except OSError:
        return
    raise SystemExit("port 5050 is busy: stop whatever listens there, or run inside unshare -n")


def start_on_heavy_household(binary, folder):
    """Writes the heavy household (make_heavy_doc.py) as folder's data file and
    starts binary there with port 5050 free. Gives the process, a kept-alive
    connection to it, the data file and its size."""
    data_file = os.path.join(folder, "velmora_data.json")
    subprocess.run([sys.executable, os.path.join(HERE, "make_heavy_doc.py"), data_file], check=True)
    require_free_port()

    def connected():
        conn = http.client.HTTPConnection("127.0.0.1", 5050, timeout=60)
        request(conn, "POST", "/api/heartbeat")
        return conn

    proc, conn = start_server(binary, folder, connected)
    return proc, conn, data_file, os.path.getsize(data_file)
