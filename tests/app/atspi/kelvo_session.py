"""What every screen-reader test of kelvo500 shares: the harness, a private settings
folder with COM1 chosen, and the program started on its simulated chassis."""
import os
import sys
import tempfile

SKIP = 77  # CTest's code for a test that cannot run here

harness_dir = os.environ.get("KELVO_ATSPI_HARNESS", "")
if not os.path.isfile(os.path.join(harness_dir, "harness.py")):
    print(f"no AT-SPI harness at {harness_dir!r}", file=sys.stderr)
    sys.exit(SKIP)
sys.path.insert(0, harness_dir)

from harness import Session, find, find_all  # noqa: E402,F401

PROGRAM = os.environ["KELVO500"]


def settings_folder() -> str:
    folder = tempfile.mkdtemp(prefix="kelvo-atspi-")
    conf = os.path.join(folder, "Quillfern Technologies")
    os.makedirs(conf)
    with open(os.path.join(conf, "Kelvora QRV-500.conf"), "w") as f:
        f.write("[Comm]\nPort=0\n")
    return folder


def start(session, *args):
    app = session.launch([PROGRAM, "--simulate", *args],
                         env={"XDG_CONFIG_HOME": settings_folder()})
    session.wait_window(r"^Kelvora QRV-500", pid=app)
    session.wait_focused(r"^Kelvora QRV-500")
    return app


def check(condition, message):
    if not condition:
        raise AssertionError(message)
