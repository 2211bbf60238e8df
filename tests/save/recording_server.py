#!/usr/bin/env python3
"""A media host of our own for the tests of saving recordings: it serves made-up recordings on
127.0.0.1 and misbehaves on request.

    recording_server.py --port PORT --root DIR

It prints "ready PORT" on standard output once it listens (PORT 0 takes a free one). What it
serves is read from DIR/rules.json at each request, so a test may change it between runs:

    {"/vr/a/x.mp3": {"size": 300000, "steps": ["drop:half", "ok"]},
     "/vr/names/": {"size": 1000}}

A key is a request path as sent (percent-encoding and all); a key ending in "/" also matches every
path below it, the longest such key winning. "size" gives a recording made of pattern bytes
(pattern_byte below), "file" one read from DIR. "steps" says how the successive requests for that
key are answered, the last step repeating ("ok" when none is given):

    ok                  200, or 206 for a Range request (416 when it starts past the end)
    ignore-range        200 with the whole recording, Range or not
    drop:N | drop:half  the headers of "ok", then only N body bytes, then the connection closes
    stall | stall:N     the headers of "ok" (and N body bytes), then nothing, connection held open
    stall-headers       no answer at all, connection held open
    length:+N           a Content-Length N bytes longer than what is sent; then the connection closes
    status:CODE         that status with a short text body
    redirect:LOCATION   302 to LOCATION, as given (relative or absolute, any scheme)
    slow:N              like ok, but N bytes a second
    chunked             like ok, but the body in chunks, with no Content-Length
    chunked-broken      chunked, and after half the body a chunk cut short, the connection closed
    interim             a 103 Early Hints head first, then ok
    html                200 with a web page (text/html) in place of the recording
    empty               200 with an empty body
    trickle:CODE        that status, and a long body 1 KB at a time without end
    close | close:half  200 with the whole recording (or half), Range or not, without a length;
                        the connection then closes cleanly, as if that were the end

A rule's "etag" gives the recording that ETag; a request whose If-Range names another gets it
whole (200), as HTTP asks. A rule may instead list "versions" of the recording, each with its own
"etag" and "last_modified" (either may be left out) and, with "fill", made of that one byte value
in place of the pattern; a step ending in "@N" serves version N (0 without). "if_range": "ignore"
makes a server that sends the range asked for whatever the If-Range says.

Every request is logged as one JSON line in DIR/requests.log: path, Range header, If-Range header,
any X-Injected header, step, status, and how many requests were being answered at the time,
itself included.
"""

import argparse
import json
import os
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PERIOD = 65521  # a prime, so that a recording resumed at a wrong offset does not line up again


def pattern_byte(i):
    return ((i % PERIOD) * 7 + 3) % 256


PATTERN = bytes(pattern_byte(i) for i in range(2 * PERIOD))
CHUNK = 64 * 1024


class State:
    def __init__(self, root):
        self.root = root
        self.lock = threading.Lock()
        self.counts = {}
        self.active = 0
        self.stopping = threading.Event()

    def rules(self):
        try:
            with open(os.path.join(self.root, "rules.json"), encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            return {}

    def lookup(self, path):
        rules = self.rules()
        if path in rules:
            return path, rules[path]
        best = None
        for key in rules:
            if key.endswith("/") and path.startswith(key) and (best is None or len(key) > len(best)):
                best = key
        return (best, rules[best]) if best is not None else (None, None)

    def next_step(self, key, rule):
        steps = rule.get("steps") or ["ok"]
        with self.lock:
            n = self.counts.get(key, 0)
            self.counts[key] = n + 1
        return steps[min(n, len(steps) - 1)]

    def log(self, entry):
        with self.lock:
            with open(os.path.join(self.root, "requests.log"), "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")


class Body:
    """The bytes of one recording, read in pieces from any offset."""

    def __init__(self, state, rule, version=None):
        self.fill = None
        if version is not None and "fill" in version:
            self.data = None
            self.size = int(rule.get("size", 0))
            self.fill = int(version["fill"])
        elif "file" in rule:
            with open(os.path.join(state.root, rule["file"]), "rb") as f:
                self.data = f.read()
            self.size = len(self.data)
        else:
            self.data = None
            self.size = int(rule.get("size", 0))

    def piece(self, offset, length):
        if self.fill is not None:
            return bytes([self.fill]) * min(length, PERIOD)
        if self.data is not None:
            return self.data[offset:offset + length]
        start = offset % PERIOD
        length = min(length, PERIOD)
        return PATTERN[start:start + length]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "RecordingServer/1"

    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        pass

    def do_HEAD(self):
        self.counted(head=True)

    def do_GET(self):
        self.counted(head=False)

    def counted(self, head):
        state = self.server.state
        with state.lock:
            state.active += 1
            self.active = state.active
        self.counting = True
        try:
            self.answer(head)
        finally:
            self.uncount()

    def uncount(self):
        """The request no longer counts as being answered: its last byte is on its way."""
        if self.counting:
            self.counting = False
            with self.server.state.lock:
                self.server.state.active -= 1

    def answer(self, head):
        state = self.server.state
        key, rule = state.lookup(self.path)
        entry = {"path": self.path, "range": self.headers.get("Range"),
                 "if_range": self.headers.get("If-Range"), "injected": self.headers.get("X-Injected"),
                 "step": None, "active": self.active}
        if rule is None:
            entry["status"] = 404
            state.log(entry)
            return self.text(404, "no such recording")
        step = state.next_step(key, rule)
        entry["step"] = step
        step, _, at = step.partition("@")
        kind, _, arg = step.partition(":")
        versions = rule.get("versions")
        version = versions[int(at or 0)] if versions else {"etag": rule.get("etag")}

        if kind == "status":
            entry["status"] = int(arg)
            state.log(entry)
            return self.text(int(arg), "status " + arg)
        if kind == "redirect":
            entry["status"] = 302
            state.log(entry)
            self.send_response(302)
            self.send_header("Location", arg)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "stall-headers":
            entry["status"] = None
            state.log(entry)
            return self.hold()
        if kind == "html":
            entry["status"] = 200
            state.log(entry)
            data = b"<html><body>not here</body></html>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        if kind == "empty":
            entry["status"] = 200
            state.log(entry)
            self.send_response(200)
            self.send_header("Content-Type", "audio/mpeg")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "trickle":
            entry["status"] = int(arg)
            state.log(entry)
            self.send_response(int(arg))
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(100 * 1024 * 1024))
            self.end_headers()
            self.uncount()
            try:
                while not state.stopping.is_set():
                    self.wfile.write(b"x" * 1024)
                    self.wfile.flush()
                    time.sleep(0.01)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        if kind == "interim":
            self.wfile.write(b"HTTP/1.1 103 Early Hints\r\nLink: </x.css>; rel=preload\r\n\r\n")

        body = Body(state, rule, version)
        start, end, status = 0, body.size, 200
        wanted = self.headers.get("Range")
        etag = version.get("etag")
        modified = version.get("last_modified")
        if_range = self.headers.get("If-Range")
        if (wanted and if_range is not None and if_range not in (etag, modified)
                and rule.get("if_range") != "ignore"):
            wanted = None  # the recording changed since: it comes whole
        if kind == "close":
            return self.closing(body, arg == "half", entry)
        if wanted and kind != "ignore-range":
            parsed = parse_range(wanted, body.size)
            if parsed is None:
                entry["status"] = 416
                state.log(entry)
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % body.size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            start, end = parsed
            status = 206
        entry["status"] = status
        state.log(entry)

        length = end - start
        claimed = length
        if kind == "length":
            claimed = length + int(arg.lstrip("+"))
        chunked = kind in ("chunked", "chunked-broken")
        self.send_response(status)
        self.send_header("Content-Type", "audio/mpeg")
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(claimed))
        self.send_header("Accept-Ranges", "bytes")
        if etag:
            self.send_header("ETag", etag)
        if modified:
            self.send_header("Last-Modified", modified)
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end - 1, body.size))
        self.end_headers()
        if head:
            return

        limit = end
        if kind == "drop":
            limit = start + (length // 2 if arg == "half" else min(int(arg), length))
        elif kind == "stall":
            limit = start + (min(int(arg), length) if arg else 0)
        rate = int(arg) if kind == "slow" else 0
        if chunked:
            return self.chunks(body, start, end, kind == "chunked-broken")

        offset = start
        try:
            while offset < limit:
                piece = body.piece(offset, min(CHUNK if not rate else max(1, rate // 20), limit - offset))
                if rate:
                    time.sleep(len(piece) / rate)
                if offset + len(piece) >= limit:
                    self.uncount()
                self.wfile.write(piece)
                self.wfile.flush()
                offset += len(piece)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
            return
        if kind in ("drop", "length"):
            self.abort()
        elif kind == "stall":
            self.hold()

    def closing(self, body, half, entry):
        """The whole recording (or half) with no length, ended by closing the connection."""
        entry["status"] = 200
        self.server.state.log(entry)
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        end = body.size // 2 if half else body.size
        offset = 0
        try:
            while offset < end:
                piece = body.piece(offset, min(CHUNK, end - offset))
                if offset + len(piece) >= end:
                    self.uncount()
                self.wfile.write(piece)
                offset += len(piece)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def chunks(self, body, start, end, broken):
        offset = start
        half = start + (end - start) // 2
        try:
            while offset < end:
                piece = body.piece(offset, min(CHUNK, end - offset))
                if broken and offset + len(piece) > half:
                    # A chunk that announces more than comes before the connection closes.
                    self.wfile.write(b"%x\r\n" % len(piece) + piece[: len(piece) // 2])
                    self.wfile.flush()
                    return self.abort()
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                offset += len(piece)
            self.uncount()
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def text(self, status, message):
        data = (message + "\n").encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def abort(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def hold(self):
        """Sends nothing more until the client gives up or the server stops."""
        self.close_connection = True
        self.connection.settimeout(0.2)
        while not self.server.state.stopping.is_set():
            try:
                if self.connection.recv(4096) == b"":
                    return
            except socket.timeout:
                continue
            except OSError:
                return


def parse_range(header, size):
    """(start, end) of "bytes=A-" or "bytes=A-B", end exclusive; None when not satisfiable."""
    if not header.startswith("bytes=") or "," in header:
        return None
    first, _, last = header[len("bytes="):].partition("-")
    try:
        if first == "":
            count = int(last)
            return (max(0, size - count), size) if count > 0 and size > 0 else None
        start = int(first)
        end = int(last) + 1 if last else size
    except ValueError:
        return None
    end = min(end, size)
    return (start, end) if start < end else None


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that goes while a connection waits for its next request is no news.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    server = Server(("127.0.0.1", args.port), Handler)
    server.state = State(args.root)
    print("ready %d" % server.server_address[1], flush=True)
    try:
        # Ends when standard input does: the test that started the server holds its other end.
        threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
        server.serve_forever(poll_interval=0.1)
    finally:
        server.state.stopping.set()
        server.server_close()


if __name__ == "__main__":
    main()
