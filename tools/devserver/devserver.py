#!/usr/bin/env python3
"""Loopback development server: the content files under /api/contenu/<name> and a stand-in for the
assistant endpoint /api/ostrel, with failure modes that tests and a developer can switch on.

    devserver.py PORT [CONTENT_DIR] [--mode FILE=MODE ...] [--assistant MODE]

PORT 0 takes a free port. The port is printed on its own line once the server listens; it listens
on 127.0.0.1 only.

Content modes, for one file name or "*" for every file:
    normal          the file as it is (404 when there is none)
    404, 500, 599   that status (any number from 100 to 599), a short body
    hang            the request is read and never answered (the connection stays open)
    cut             the status line and headers of the whole file, half the body, then the
                    connection is closed
    bad-utf8        the file with each "é" written as the single byte 0xE9, and one stray 0xFF
    redirect-loop   302 to the same path, for ever
    redirect-file   302 to file:///etc/passwd
    slow            the file after a pause of delay_ms (default 1500)

Assistant modes: awake (default), asleep (the wake check says false, a question gets 503 with
"ostrel-endormi" in an HTML page), 500, 503 (without the marker), hang, hold (a request waits for
the next mode and is answered as that mode says).

Awake, a question gets three lines: the question repeated, the lesson named (when the request names
one), and a hint with markup-looking text ("<b>"), which the program shows as it is.

Control, for tests (never logged):
    POST /_devserver/mode        {"file": "lessons.json" | "*", "mode": "...", "delay_ms": 1500}
    POST /_devserver/assistant   {"mode": "..."}
    GET  /_devserver/log         every request so far: [{"method", "path", "target", "headers", "body"}]
    POST /_devserver/reset       back to normal modes, log emptied
"""
import http.server
import json
import os
import sys
import threading
import time

MAX_BODY = 1 << 20
HANG_LIMIT_S = 120
CONTENT_TYPES = {".json": "application/json", ".png": "image/png", ".md": "text/markdown; charset=utf-8"}
CONTENT_MODES = ("normal", "hang", "cut", "bad-utf8", "redirect-loop", "redirect-file", "slow")
ASSISTANT_MODES = ("awake", "asleep", "500", "503", "hang", "hold")
ASLEEP_PAGE = ("<!doctype html><html><body><p>Le serveur se repose.</p>"
               "<!-- ostrel-endormi --></body></html>")


class State:
    """Modes and the request log, shared by the handler threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.changed = threading.Condition(self.lock)  # the assistant's mode changed
        self.stopping = threading.Event()
        self.reset()

    def reset(self):
        with self.lock:
            self.modes = {}  # file name or "*" -> (mode, delay_ms)
            self.assistant = "awake"
            self.log = []
            self.changed.notify_all()

    def content_mode(self, name):
        with self.lock:
            return self.modes.get(name) or self.modes.get("*") or ("normal", 0)


def valid_content_mode(mode):
    return mode in CONTENT_MODES or (mode.isdigit() and 100 <= int(mode) <= 599)


class Handler(http.server.BaseHTTPRequestHandler):
    content_dir = "."
    state = State()
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("devserver: " + (fmt % args) + "\n")

    def reply(self, status, body, content_type="text/plain; charset=utf-8", headers=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def path_only(self):
        return self.path.split("?", 1)[0].split("#", 1)[0]

    def read_body(self):
        """The request body, or None when its length is unusable (the reply is then sent)."""
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if not 0 <= length <= MAX_BODY:
            self.close_connection = True
            self.reply(400, "bad request")
            return None
        return self.rfile.read(length)

    def record(self, body=b""):
        # The request target as sent (the handler collapses a leading "//" in self.path).
        target = self.requestline.split(" ")[1] if self.requestline.count(" ") >= 2 else self.path
        entry = {"method": self.command, "path": self.path, "target": target, "headers": {k: v for k, v in self.headers.items()},
                 "body": body.decode("utf-8", "replace")}
        with self.state.lock:
            self.state.log.append(entry)

    def hang(self):
        """Holds the connection open without a word, until the client gives up or the limit."""
        end = time.monotonic() + HANG_LIMIT_S
        while time.monotonic() < end and not self.state.stopping.is_set():
            time.sleep(0.05)
        self.close_connection = True

    # ---- content -------------------------------------------------------------------------------

    def serve_content(self, name):
        mode, delay_ms = self.state.content_mode(name)
        if mode.isdigit():
            return self.reply(int(mode), "devserver: status " + mode)
        if mode == "hang":
            return self.hang()
        if mode == "redirect-loop":
            return self.reply(302, "", headers=[("Location", self.path)])
        if mode == "redirect-file":
            return self.reply(302, "", headers=[("Location", "file:///etc/passwd")])
        # One plain file name of the content folder, nothing above or below it.
        if not name or name in (".", "..") or any(c in name for c in "/\\:%\0"):
            return self.reply(404, "not found")
        file = os.path.join(self.content_dir, name)
        if not os.path.isfile(file):
            return self.reply(404, "not found")
        with open(file, "rb") as f:
            data = f.read()
        content_type = CONTENT_TYPES.get(os.path.splitext(name)[1], "application/octet-stream")
        if mode == "slow":
            time.sleep((delay_ms or 1500) / 1000)
        elif mode == "bad-utf8":
            data = data.replace("é".encode(), b"\xe9") + b"\xff"
        elif mode == "cut":
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return None
        return self.reply(200, data, content_type)

    # ---- assistant -----------------------------------------------------------------------------

    def wake_check(self):
        mode = self.held_mode()
        if mode == "hang":
            return self.hang()
        if mode in ("500", "503"):
            return self.reply(int(mode), "devserver: status " + mode)
        return self.reply(200, json.dumps({"awake": mode == "awake"}), "application/json")

    def held_mode(self):
        """The mode once no longer holding (a request held waits for the next mode)."""
        end = time.monotonic() + HANG_LIMIT_S
        with self.state.lock:
            while self.state.assistant == "hold" and not self.state.stopping.is_set() and time.monotonic() < end:
                self.state.changed.wait(0.05)
            return self.state.assistant

    def answer(self, body):
        mode = self.held_mode()
        if mode == "hang":
            return self.hang()
        if mode == "asleep":
            return self.reply(503, ASLEEP_PAGE, "text/html; charset=utf-8")
        if mode in ("500", "503"):
            return self.reply(int(mode), "devserver: status " + mode)
        try:
            request = json.loads(body)
            question = request["messages"][-1]["text"]
        except (ValueError, KeyError, IndexError, TypeError):
            return self.reply(400, "bad request")
        where = request.get("code")
        lines = ["Bonne question ! Tu demandes : « " + str(question) + " »."]
        if where:
            lines.append("Regardons ensemble la leçon " + str(where) + ".")
        lines.append("Un indice : <b>découpe</b> le problème en petites étapes.")
        return self.reply(200, "\n".join(lines))

    # ---- control -------------------------------------------------------------------------------

    def control(self, path, body):
        try:
            request = json.loads(body) if body else {}
        except ValueError:
            return self.reply(400, "bad request")
        if path == "/_devserver/log" and self.command == "GET":
            with self.state.lock:
                log = list(self.state.log)
            return self.reply(200, json.dumps(log), "application/json")
        if path == "/_devserver/reset" and self.command == "POST":
            self.state.reset()
            return self.reply(200, "ok")
        if path == "/_devserver/mode" and self.command == "POST":
            name, mode = request.get("file"), str(request.get("mode", ""))
            if not isinstance(name, str) or not valid_content_mode(mode):
                return self.reply(400, "bad request")
            with self.state.lock:
                if mode == "normal":
                    self.state.modes.pop(name, None)
                else:
                    self.state.modes[name] = (mode, int(request.get("delay_ms") or 0))
            return self.reply(200, "ok")
        if path == "/_devserver/assistant" and self.command == "POST":
            mode = request.get("mode")
            if mode not in ASSISTANT_MODES:
                return self.reply(400, "bad request")
            with self.state.lock:
                self.state.assistant = mode
                self.state.changed.notify_all()
            return self.reply(200, "ok")
        return self.reply(404, "not found")

    # ---- methods -------------------------------------------------------------------------------

    def do_GET(self):
        path = self.path_only()
        if path.startswith("/_devserver/"):
            return self.control(path, b"")
        self.record()
        prefix = "/api/contenu/"
        if path.startswith(prefix):
            return self.serve_content(path[len(prefix):])
        if path == "/api/ostrel":
            return self.wake_check()
        return self.reply(404, "not found")

    do_HEAD = do_GET

    def do_POST(self):
        body = self.read_body()
        if body is None:
            return None
        path = self.path_only()
        if path.startswith("/_devserver/"):
            return self.control(path, body)
        self.record(body)
        if path != "/api/ostrel":
            return self.reply(404, "not found")
        return self.answer(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that gives up on a hanging or cut reply is part of the game.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main():
    args = sys.argv[1:]
    positional, modes, assistant = [], [], None
    while args:
        arg = args.pop(0)
        if arg == "--mode" and args:
            modes.append(args.pop(0))
        elif arg == "--assistant" and args:
            assistant = args.pop(0)
        else:
            positional.append(arg)
    if not positional:
        sys.exit(__doc__)
    port = int(positional[0])
    here = os.path.dirname(os.path.abspath(__file__))
    Handler.content_dir = positional[1] if len(positional) > 1 else os.path.join(here, "..", "..", "content")
    for spec in modes:
        name, _, mode = spec.rpartition("=")
        if not name or not valid_content_mode(mode):
            sys.exit("devserver: bad --mode " + spec)
        Handler.state.modes[name] = (mode, 0)
    if assistant is not None:
        if assistant not in ASSISTANT_MODES:
            sys.exit("devserver: bad --assistant " + assistant)
        Handler.state.assistant = assistant
    server = Server(("127.0.0.1", port), Handler)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        Handler.state.stopping.set()


if __name__ == "__main__":
    main()
