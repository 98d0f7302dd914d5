"""Runs a command on a virtual display of its own: Xvfb picks a free display number itself and
tells it (-displayfd), so parallel runs never take the same one, as `xvfb-run -a` can."""
import os
import subprocess
import sys


def main():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        sys.exit(subprocess.run(sys.argv[1:], env=env).returncode)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
