"""The include check passes on the tree and fails, naming the file and the arrow, on a copy of the
tree with one wrong include planted."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(SOURCE, "scripts", "check_includes")

# (file planted into, include line, the arrow named), a wrong include each.
PLANTED = [
    ("core/json/value.h", '#include "web/app/app.h"', "core never includes web"),
    ("core/engine/rng.h", '#include "framework/signal.h"', "core never includes framework"),
    ("framework/signal.h", '#include "core/core.h"', "framework never includes core"),
    ("framework/testing/driver.cpp", '#include "web/route/route.h"', "framework never includes web"),
    ("web/route/route.cpp", '#include "web/screens/screens.h"', "web/route depends on the framework only"),
    ("web/route/route.h", '#include "core/json/value.h"', "web/route depends on the framework only"),
    ("web/ostrel/ostrel.h", '#include "web/screens/lecon/lecon.h"', "web/ostrel includes nothing of web/screens"),
    ("web/screens/lecon/lecon.cpp", '#include "core/engine/dispatcher.h"', "through core/core.h and core/json/ only"),
    ("web/ui/widgets.cpp", '#  include <core/figures/render.h>', "through core/core.h and core/json/ only"),
]


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class IncludeCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="vorla-includes-")
        for package in ("core", "framework", "web"):
            shutil.copytree(os.path.join(SOURCE, package), os.path.join(cls.root, package))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, True)

    def test_the_tree_keeps_the_arrows(self):
        result = run(SOURCE)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_planted_wrong_include_fails_the_check(self):
        for path, line, arrow in PLANTED:
            with self.subTest(path=path, line=line):
                target = os.path.join(self.root, path)
                with open(target, encoding="utf-8") as f:
                    kept = f.read()
                try:
                    with open(target, "w", encoding="utf-8") as f:
                        f.write(kept + line + "\n")
                    result = run(self.root)
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(path + ":", result.stdout)
                    self.assertIn(arrow, result.stdout)
                finally:
                    with open(target, "w", encoding="utf-8") as f:
                        f.write(kept)
        self.assertEqual(run(self.root).returncode, 0, "the copy is whole again")

    def test_what_the_arrows_allow_passes(self):
        target = os.path.join(self.root, "web/ostrel/ostrel.cpp")
        with open(target, encoding="utf-8") as f:
            kept = f.read()
        try:
            with open(target, "w", encoding="utf-8") as f:
                f.write(kept + '#include "core/json/value.h"\n#include "core/core.h"\n#include "web/route/route.h"\n')
            self.assertEqual(run(self.root).returncode, 0)
        finally:
            with open(target, "w", encoding="utf-8") as f:
                f.write(kept)


if __name__ == "__main__":
    unittest.main()
