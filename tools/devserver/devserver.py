#!/usr/bin/env python3
"""Loopback development server: the content files under /api/contenu/<name> and a stand-in for the
assistant endpoint /api/ostrel.

    devserver.py PORT [CONTENT_DIR]

PORT 0 takes a free port. The port is printed on its own line once the server listens.
"""
import http.server
import json
import os
import sys

MAX_BODY = 1 << 20
CONTENT_TYPES = {".json": "application/json", ".png": "image/png", ".md": "text/markdown; charset=utf-8"}


class Handler(http.server.BaseHTTPRequestHandler):
    content_dir = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("devserver: " + (fmt % args) + "\n")

    def reply(self, status, body, content_type="text/plain; charset=utf-8"):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def path_only(self):
        return self.path.split("?", 1)[0].split("#", 1)[0]

    def do_GET(self):
        path = self.path_only()
        prefix = "/api/contenu/"
        if path.startswith(prefix):
            name = path[len(prefix):]
            # One plain file name of the content folder, nothing above or below it.
            if not name or name in (".", "..") or any(c in name for c in "/\\:%\0"):
                return self.reply(404, "not found")
            file = os.path.join(self.content_dir, name)
            if not os.path.isfile(file):
                return self.reply(404, "not found")
            with open(file, "rb") as f:
                data = f.read()
            return self.reply(200, data, CONTENT_TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        if path == "/api/ostrel":
            return self.reply(200, json.dumps({"awake": True}), "application/json")
        return self.reply(404, "not found")

    do_HEAD = do_GET

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if not 0 <= length <= MAX_BODY:
            self.close_connection = True
            return self.reply(400, "bad request")
        body = self.rfile.read(length)
        if self.path_only() != "/api/ostrel":
            return self.reply(404, "not found")
        try:
            request = json.loads(body)
            messages = request["messages"]
            question = messages[-1]["text"]
        except (ValueError, KeyError, IndexError, TypeError):
            return self.reply(400, "bad request")
        where = request.get("code")
        answer = "Bonne question ! Tu demandes : « " + str(question) + " »."
        if where:
            answer += " Regardons ensemble la leçon " + str(where) + "."
        return self.reply(200, answer)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: devserver.py PORT [CONTENT_DIR]")
    port = int(sys.argv[1])
    here = os.path.dirname(os.path.abspath(__file__))
    Handler.content_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "content")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
