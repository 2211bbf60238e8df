#!/usr/bin/env python3
"""The media host of the end-to-end test: a small web server on a loopback port.

    media_server.py ROOT PORT LOG READY

Serves the files under ROOT at 127.0.0.1:PORT and writes one line to LOG for every request once
its answer has gone out: "METHOD PATH STATUS BYTES", BYTES being the body bytes that were sent.
Writes READY once it is listening. Runs until it is sent SIGTERM.
"""
import http.server
import os
import signal
import sys
import urllib.parse

ROOT, PORT, LOG, READY = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
TYPES = {".mp3": "audio/mpeg", ".html": "text/html; charset=utf-8"}


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, with_body):
        path = urllib.parse.urlsplit(self.path).path
        local = os.path.realpath(os.path.join(ROOT, urllib.parse.unquote(path).lstrip("/")))
        inside = local.startswith(os.path.realpath(ROOT) + os.sep)
        if not inside or not os.path.isfile(local):
            self.send_error(404)
            self.record(path, 404, 0)
            return
        with open(local, "rb") as f:
            body = f.read()
        ext = os.path.splitext(local)[1]
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        sent = 0
        if with_body:
            try:
                # In small pieces, so that a reader that gives up early shows in the count.
                for at in range(0, len(body), 1024):
                    self.wfile.write(body[at:at + 1024])
                    sent += len(body[at:at + 1024])
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                pass
        self.record(path, 200, sent)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def record(self, path, status, sent):
        with open(LOG, "a", encoding="utf-8") as log:
            log.write(f"{self.command} {path} {status} {sent}\n")

    def log_message(self, format, *args):
        pass  # the log above is the record


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(READY, "w", encoding="utf-8") as ready:
        ready.write(f"{PORT}\n")
    try:
        server.serve_forever()
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
