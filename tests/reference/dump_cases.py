"""The round trip of the screens' second readings: their cases go to the program's dump tool as
JSON lines, and one answer line comes back for each."""

import json
import os
import subprocess
import sys


def ask_dump(dump, cases, env=None):
    lines = "".join(json.dumps(c, ensure_ascii=False) + "\n" for c in cases)
    out = subprocess.run([dump], input=lines.encode(), capture_output=True, check=True,
                         env=dict(os.environ, **(env or {}))).stdout.decode()
    # Each answer ends with a newline alone: the texts may hold other line separators.
    answers = out.split("\n")[:-1]
    assert len(answers) == len(cases), (len(answers), len(cases))
    return answers


def finish(total, differ, kinds=None, note=""):
    """Prints the count (and the cases by kind, in the order given) and exits 1 when any differed."""
    print(f"{total - differ} passed, {differ} failed{note}")
    if kinds:
        print("cases: " + ", ".join(f"{k} {n}" for k, n in kinds))
    sys.exit(1 if differ else 0)
