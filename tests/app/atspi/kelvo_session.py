"""What every screen-reader test of kelvo500 shares: a private desktop, a private settings
folder with COM1 chosen, and the program started on its simulated chassis.

A machine that lacks the desktop's packages fails these tests (scripts/install-deps
installs them); KELVO_SKIP_SCREEN_READER_TESTS=1 skips them instead."""
import os
import sys
import tempfile

SKIP = 77  # CTest's code for a test that cannot run here

if os.environ.get("KELVO_SKIP_SCREEN_READER_TESTS") == "1":
    print("skipped: KELVO_SKIP_SCREEN_READER_TESTS=1", file=sys.stderr)
    sys.exit(SKIP)

from private_desktop import Desktop as Session, find, find_all  # noqa: E402,F401

PROGRAM = os.environ["KELVO500"]


def settings_folder() -> str:
    folder = tempfile.mkdtemp(prefix="kelvo-atspi-")
    conf = os.path.join(folder, "Quillfern Technologies")
    os.makedirs(conf)
    with open(os.path.join(conf, "Kelvora QRV-500.conf"), "w") as f:
        f.write("[Comm]\nPort=0\n")
    return folder


def start(session, *args, env=None):
    folder = settings_folder()
    # The journal of the session's own, never the user's.
    app = session.launch([PROGRAM, "--simulate", *args],
                         env={"XDG_CONFIG_HOME": folder, "XDG_STATE_HOME": os.path.join(folder, "state"),
                              **(env or {})})
    session.wait_window(r"^Kelvora QRV-500", app=app)
    session.wait_focused(r"^Kelvora QRV-500")
    return app


def check(condition, message):
    if not condition:
        raise AssertionError(message)
