"""The development server over a small content folder of its own."""
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


class DevserverTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The secret lies beside the served folder, in a folder of this run's own: two runs at once
        # must not remove each other's.
        cls.outer = tempfile.TemporaryDirectory()
        content = os.path.join(cls.outer.name, "contenu")
        os.mkdir(content)
        with open(os.path.join(content, "lessons.json"), "w") as f:
            f.write('{"banks":[]}')
        with open(os.path.join(cls.outer.name, "secret.json"), "w") as f:
            f.write("{}")
        cls.server = subprocess.Popen([sys.executable, os.path.join(HERE, "devserver.py"), "0", content],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.base = f"http://127.0.0.1:{int(cls.server.stdout.readline())}"

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(5)
        cls.server.stdout.close()
        cls.outer.cleanup()

    def fetch(self, path, body=None):
        request = urllib.request.Request(self.base + path, data=body, method="POST" if body is not None else "GET",
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=10) as reply:
                return reply.status, reply.read().decode()
        except urllib.error.HTTPError as error:
            return error.code, error.read().decode()

    def test_content_files_and_nothing_else(self):
        self.assertEqual(self.fetch("/api/contenu/lessons.json"), (200, '{"banks":[]}'))
        for path in ("/api/contenu/missing.json", "/api/contenu/", "/api/contenu/..%2Fsecret.json",
                     "/api/contenu/../secret.json", "/api/contenu/%2e%2e", "/lessons.json"):
            self.assertEqual(self.fetch(path)[0], 404, path)

    def control(self, path, body):
        status, _ = self.fetch("/_devserver/" + path, json.dumps(body).encode())
        self.assertEqual(status, 200)

    def raw(self, path):
        """Status line, headers and whatever body comes before the server closes or goes quiet."""
        with socket.create_connection(("127.0.0.1", int(self.base.rsplit(":", 1)[1])), timeout=2) as s:
            s.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
            data = b""
            try:
                while chunk := s.recv(65536):
                    data += chunk
            except socket.timeout:
                data += b"<quiet>"
            return data

    def test_failure_modes_per_file_or_for_all(self):
        self.addCleanup(self.fetch, "/_devserver/reset", b"{}")
        for mode, status in (("404", 404), ("500", 500), ("599", 599)):
            self.control("mode", {"file": "lessons.json", "mode": mode})
            self.assertEqual(self.fetch("/api/contenu/lessons.json")[0], status)
        self.control("mode", {"file": "lessons.json", "mode": "redirect-loop"})
        self.assertIn(b"Location: /api/contenu/lessons.json", self.raw("/api/contenu/lessons.json"))
        self.control("mode", {"file": "lessons.json", "mode": "cut"})
        reply = self.raw("/api/contenu/lessons.json")
        self.assertIn(b"Content-Length: 12", reply)
        self.assertTrue(reply.endswith(b'\r\n\r\n{"bank'), reply)
        self.control("mode", {"file": "lessons.json", "mode": "hang"})
        self.assertEqual(self.raw("/api/contenu/lessons.json"), b"<quiet>")
        self.control("mode", {"file": "*", "mode": "bad-utf8"})
        self.control("mode", {"file": "lessons.json", "mode": "normal"})
        self.assertTrue(self.raw("/api/contenu/lessons.json").endswith(b'{"banks":[]}\xff<quiet>'), "the mode for all")
        self.control("mode", {"file": "*", "mode": "slow", "delay_ms": 300})
        started = time.monotonic()
        self.assertEqual(self.fetch("/api/contenu/lessons.json"), (200, '{"banks":[]}'))
        self.assertGreaterEqual(time.monotonic() - started, 0.3)
        for bad in ({"file": "x", "mode": "kaput"}, {"mode": "404"}, {"file": "x", "mode": "600"}):
            self.assertEqual(self.fetch("/_devserver/mode", json.dumps(bad).encode())[0], 400)

    def test_request_log(self):
        self.fetch("/_devserver/reset", b"{}")
        self.fetch("/api/contenu/lessons.json")
        self.fetch("/api/ostrel", b'{"messages":[{"role":"user","text":"Oui ?"}]}')
        status, text = self.fetch("/_devserver/log")
        log = json.loads(text)
        self.assertEqual([(e["method"], e["target"]) for e in log],
                         [("GET", "/api/contenu/lessons.json"), ("POST", "/api/ostrel")])
        self.assertEqual(log[1]["body"], '{"messages":[{"role":"user","text":"Oui ?"}]}')
        self.assertEqual(log[1]["headers"]["Content-Type"], "application/json")

    def test_assistant_modes(self):
        self.addCleanup(self.fetch, "/_devserver/reset", b"{}")
        question = json.dumps({"messages": [{"role": "user", "text": "Dors-tu ?"}]}).encode()
        self.control("assistant", {"mode": "asleep"})
        self.assertEqual(self.fetch("/api/ostrel"), (200, '{"awake": false}'))
        status, text = self.fetch("/api/ostrel", question)
        self.assertEqual(status, 503)
        self.assertIn("ostrel-endormi", text)
        self.control("assistant", {"mode": "503"})
        status, text = self.fetch("/api/ostrel", question)
        self.assertEqual(status, 503)
        self.assertNotIn("ostrel-endormi", text)

    def test_a_held_request_is_answered_as_the_next_mode_says(self):
        self.addCleanup(self.fetch, "/_devserver/reset", b"{}")
        question = json.dumps({"messages": [{"role": "user", "text": "Tu es là ?"}]}).encode()
        self.control("assistant", {"mode": "hold"})
        replies = []
        asking = [threading.Thread(target=lambda: replies.append(self.fetch("/api/ostrel", question))),
                  threading.Thread(target=lambda: replies.append(self.fetch("/api/ostrel")))]
        for t in asking:
            t.start()
        time.sleep(0.3)
        self.assertEqual(replies, [], "held")
        self.control("assistant", {"mode": "503"})
        for t in asking:
            t.join(10)
        self.assertEqual(replies, [(503, "devserver: status 503")] * 2)

    def test_assistant_stand_in(self):
        status, text = self.fetch("/api/ostrel")
        self.assertEqual((status, json.loads(text)), (200, {"awake": True}))
        status, text = self.fetch("/api/ostrel", json.dumps(
            {"messages": [{"role": "user", "text": "Combien font 7 × 8 ?"}], "code": "m12"}).encode())
        self.assertEqual(status, 200)
        lines = text.split("\n")
        self.assertEqual(len(lines), 3, text)
        self.assertIn("Combien font 7 × 8 ?", lines[0])
        self.assertIn("m12", lines[1])
        self.assertIn("<b>", lines[2], "markup-looking text, for the program to show as it is")
        status, text = self.fetch("/api/ostrel", json.dumps({"messages": [{"role": "user", "text": "Et ?"}]}).encode())
        self.assertEqual((status, len(text.split("\n"))), (200, 2), "no lesson named outside lessons")
        for body in (b"", b"{", b'{"messages": []}'):
            self.assertEqual(self.fetch("/api/ostrel", body)[0], 400, body)


if __name__ == "__main__":
    unittest.main()
