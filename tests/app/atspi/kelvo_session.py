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


def tool(name):
    """One of the project's other programs, built beside kelvo500."""
    return os.path.join(os.path.dirname(PROGRAM), name)


def start(session, *args, env=None, simulate=True):
    """simulate=False: the COM ports open what the environment names (QRV500_COM1=...)."""
    folder = settings_folder()
    # The journal of the session's own, never the user's.
    app = session.launch([PROGRAM, *(["--simulate"] if simulate else []), *args],
                         env={"XDG_CONFIG_HOME": folder, "XDG_STATE_HOME": os.path.join(folder, "state"),
                              **(env or {})})
    session.wait_window(r"^Kelvora QRV-500", app=app)
    session.wait_focused(r"^Kelvora QRV-500")
    return app


def check(condition, message):
    if not condition:
        raise AssertionError(message)


# File New's entries, in the order the New dialog lists them.
MODELS = (521, 523, 524, 525, 526, 527, 528, 529, 531, 532, 533, 534)
FILTER_MODELS, STRAIN_GAGE_MODELS = MODELS[:8], MODELS[8:]
CONTAINER_ROLES = {"application", "dialog", "alert", "frame", "internal frame", "filler", "panel",
                   "layered pane", "scroll pane", "page tab list"}


def form_frame(session, app, model):
    """The window of a model's form (the first, when it has several)."""
    return find(session.tree(app), role="frame", name_re=rf"^QRV-{model} ")


def new_document(session, app, model):
    """File New, the model picked from the list by keys; returns its form's window."""
    session.key("ctrl+n")
    session.wait_find(app, role="dialog", name="New")
    session.key(*(["Down"] * MODELS.index(model)), "Return")
    return session.wait_until(lambda: form_frame(session, app, model), what=f"the {model} form",
                              watch=app)


def spoken_name(node):
    """What a screen reader says a control is: a list's or combo box's name is its
    entry, what it is comes from the label that names it."""
    return node.label if node.role in ("combo box", "list") else node.name


def value_of(node):
    return node.name if node.role == "combo box" else (node.text if node.role == "text" else "")


def focused_controls(tree):
    """The innermost focused accessibles (a focused button box holds its focused button)."""
    focused = [n for n in tree.walk() if n.focused]
    return [n for n in focused if not any(c.focused for c in n.walk() if c is not n)]


def status_line(frame):
    """A form's status line, the report of its last operation."""
    return find(frame, role="label", predicate=lambda n: n.description == "Status")


def scan(session, app):
    """Ctrl+R once the panel's Refresh can run (not while the port opens), to its end."""
    session.wait_until(lambda: (lambda b: b is not None and b.enabled)(
        find(session.tree(app, depth=5), role="push button", name="Refresh")),
        what="Refresh ready", watch=app, timeout=60)
    session.key("ctrl+r")
    session.wait_find(app, predicate=lambda n: n.role == "label" and n.name == "Scan complete", timeout=120)
