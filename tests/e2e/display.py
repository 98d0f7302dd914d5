"""Runs a command on a virtual display of its own: Xvfb picks a free display number itself and
tells it (-displayfd), so parallel runs never take the same one, as `xvfb-run -a` can."""
import ctypes
import os
import signal
import subprocess
import sys


def _die_with_parent():
    ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG: nothing outlives a killed run


def main():
    read, write = os.pipe()
    # -noreset: by default the server starts over when its last client leaves, and a program
    # connecting in that moment is refused ("cannot open display") though the display is there.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              preexec_fn=_die_with_parent)
    os.close(write)
    number = b""
    with os.fdopen(read, "rb") as f:
        while not number.endswith(b"\n"):
            chunk = f.read(1)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
    env = dict(os.environ, DISPLAY=":" + number.decode().strip())
    env.pop("XAUTHORITY", None)
    try:
        sys.exit(subprocess.run(sys.argv[1:], env=env, preexec_fn=_die_with_parent).returncode)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
