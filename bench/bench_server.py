"""Starting a copy of velmora-server for a benchmark, shared by the bench scripts."""
import os
import shutil
import signal
import subprocess
import time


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
