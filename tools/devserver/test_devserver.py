"""The development server over a small content folder of its own."""
import json
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))


class DevserverTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.content = tempfile.TemporaryDirectory()
        with open(os.path.join(cls.content.name, "lessons.json"), "w") as f:
            f.write('{"banks":[]}')
        with open(os.path.join(os.path.dirname(cls.content.name), "secret.json"), "w") as f:
            f.write("{}")
        cls.server = subprocess.Popen([sys.executable, os.path.join(HERE, "devserver.py"), "0", cls.content.name],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.base = f"http://127.0.0.1:{int(cls.server.stdout.readline())}"

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(5)
        cls.server.stdout.close()
        os.remove(os.path.join(os.path.dirname(cls.content.name), "secret.json"))
        cls.content.cleanup()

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

    def test_assistant_stand_in(self):
        status, text = self.fetch("/api/ostrel")
        self.assertEqual((status, json.loads(text)), (200, {"awake": True}))
        status, text = self.fetch("/api/ostrel", json.dumps(
            {"messages": [{"role": "user", "text": "Combien font 7 × 8 ?"}], "code": "m12"}).encode())
        self.assertEqual(status, 200)
        self.assertIn("Combien font 7 × 8 ?", text)
        self.assertIn("m12", text)
        for body in (b"", b"{", b'{"messages": []}'):
            self.assertEqual(self.fetch("/api/ostrel", body)[0], 400, body)


if __name__ == "__main__":
    unittest.main()
