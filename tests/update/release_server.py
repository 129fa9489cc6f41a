"""A local HTTPS server for the update tests.

Usage: release_server.py FOLDER. Serves on 127.0.0.1 with FOLDER/cert.pem and
FOLDER/key.pem, prints its port, and answers each GET as FOLDER/routes.json
says for its path (read again on every request):
  {"/path": {"status": 200, "reason": "...", "headers": {...},
             "body": "text" | "file": "name in FOLDER",
             "delay": seconds, "zeros": n, "declare_length": true}}
A path not listed is answered 404. Each request is appended to
FOLDER/requests.log as a JSON line with its path and user agent.
"""
import json
import os
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOLDER = sys.argv[1]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(FOLDER, "requests.log"), "a") as log:
            log.write(json.dumps({"path": self.path, "user_agent": self.headers.get("User-Agent")}) + "\n")
        with open(os.path.join(FOLDER, "routes.json")) as f:
            route = json.load(f).get(self.path, {"status": 404, "body": "no such path"})
        time.sleep(route.get("delay", 0))
        self.send_response(route.get("status", 200), route.get("reason"))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        if "zeros" in route:
            self.send_zeros(route["zeros"], route.get("declare_length", True))
            return
        if "file" in route:
            with open(os.path.join(FOLDER, route["file"]), "rb") as f:
                body = f.read()
        else:
            body = route.get("body", "").encode("utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_zeros(self, count, declare_length):
        if declare_length:
            self.send_header("Content-Length", str(count))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        chunk = bytes(1024 * 1024)
        while count > 0:
            n = min(count, len(chunk))
            self.wfile.write(chunk[:n])
            count -= n


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that give up early (time-outs, bounds) are expected


def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(FOLDER, "cert.pem"), os.path.join(FOLDER, "key.pem"))
    server = Server(("127.0.0.1", 0), Handler)
    # The handshake runs on the connection's own thread, not in accept.
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
