"""A private desktop for the window tests: an X server of its own, a session bus, the
accessibility bus and (by default) a window manager, the program driven by real X input
and read as a screen reader reads it.

    with Desktop() as d:
        app = d.launch([program, "--simulate"], env={"XDG_CONFIG_HOME": folder})
        d.wait_window(r"^Kelvora", app=app)
        d.key("ctrl+n")
        dialog = d.wait_find(app, role="dialog", name="New")

Everything it starts runs in a process group of its own and is ended by pid when the
desktop closes. libatspi keeps its first bus for the life of the process, so there is one
Desktop per Python process.
"""
import contextlib
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The system's python modules, also when a virtual environment's python runs this.
if os.path.isdir("/usr/lib/python3/dist-packages"):
    sys.path.append("/usr/lib/python3/dist-packages")

TOOLS = {  # program: the Debian package that brings it
    "Xvfb": "xvfb", "xdotool": "xdotool", "dbus-daemon": "dbus", "dbus-send": "dbus",
    "openbox": "openbox", "/usr/libexec/at-spi-bus-launcher": "at-spi2-core",
}
MODULES = {"gi": "python3-gi", "Xlib": "python3-xlib"}


class DesktopError(RuntimeError):
    pass


def missing_requirements(window_manager=True):
    """The Debian packages this machine lacks for a desktop."""
    wanted = {tool: package for tool, package in TOOLS.items()
              if window_manager or tool != "openbox"}
    missing = {package for tool, package in wanted.items() if not shutil.which(tool)}
    for module, package in MODULES.items():
        try:
            __import__(module)
        except ImportError:
            missing.add(package)
    if "python3-gi" not in missing:
        try:
            import gi
            gi.require_version("Atspi", "2.0")
        except ValueError:
            missing.add("gir1.2-atspi-2.0")
    return sorted(missing)


def _atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    return Atspi, GLib


# ---------------------------------------------------------------------------- processes
def _stat(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            data = f.read().decode(errors="replace")
    except OSError:
        return None
    fields = data[data.rfind(")") + 2:].split()
    return fields[0], int(fields[1]), int(fields[3])  # state, parent, session


def _descendants(root):
    """root and every live process it started: children, and what runs in its session
    (a daemon a bus activated outlives its parent, and we are its subreaper)."""
    stats = {int(p): s for p in os.listdir("/proc") if p.isdigit() and (s := _stat(int(p)))}
    family = {root} | {pid for pid, (_, _, session) in stats.items() if session == root}
    grew = True
    while grew:
        more = {pid for pid, (_, parent, _) in stats.items() if parent in family} - family
        family |= more
        grew = bool(more)
    return [pid for pid in family if pid in stats and stats[pid][0] not in "ZX"]


class _Process:
    def __init__(self, name, argv, env, folder, stdout=None, pass_fds=()):
        self.name, self.argv = name, list(argv)
        self.log_path = os.path.join(folder, f"{name}.log")
        self._log = open(self.log_path, "ab")
        self.popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                      stdout=stdout or self._log, stderr=self._log,
                                      start_new_session=True, pass_fds=pass_fds)
        self.pid = self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def end(self):
        family = _descendants(self.pid)
        for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 1.0)):
            for pid in family:
                with contextlib.suppress(ProcessLookupError, PermissionError):
                    os.kill(pid, sig)
            deadline = time.monotonic() + grace
            while family and time.monotonic() < deadline:
                self.popen.poll()
                for pid in family:
                    with contextlib.suppress(ChildProcessError, OSError):
                        os.waitpid(pid, os.WNOHANG)
                family = [pid for pid in family if _stat(pid) and _stat(pid)[0] not in "ZX"]
                time.sleep(0.02)
            if not family:
                break
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.popen.wait(timeout=2)
        self._log.close()


def _read_line(fd, process, what, timeout=10):
    data = b""
    deadline = time.monotonic() + timeout
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not process.alive():
            raise DesktopError(f"no {what} from {process.name}: {process.log()[-800:]}")
        if select.select([fd], [], [], min(left, 0.2))[0]:
            data += os.read(fd, 4096)
    return data.split(b"\n", 1)[0].decode().strip()


# ---------------------------------------------------------------------------- the tree
_TEXT_ROLES = {"text", "password text", "paragraph", "spin button", "entry"}
_ITEM_ROLES = {"list item", "tree item", "table cell", "menu item"}


class Node:
    """One accessible as it was when the tree was read; actions reach the live object."""

    def __init__(self, desktop, acc, parent=None):
        Atspi, GLib = _atspi()
        self.desktop, self.acc, self.parent, self.children = desktop, acc, parent, []
        self.role, self.name, self.states, self._text = "", "", frozenset(), None
        try:
            self.role = acc.get_role_name() or ""
            self.name = acc.get_name() or ""
            self.states = frozenset(Atspi.StateType(s).value_nick.replace("-", " ")
                                    for s in acc.get_state_set().get_states())
            if self.role in _TEXT_ROLES:
                self._text = Atspi.Text.get_text(acc, 0, -1)
        except GLib.Error:  # gone while the tree was read
            pass

    # reading
    @property
    def text(self):
        """A line edit's text; for others the name (Qt names labels and buttons by
        their text, a combo box by its current entry)."""
        return self._text if self._text is not None else self.name

    def _call(self, read, fallback):
        _, GLib = _atspi()
        try:
            return read()
        except GLib.Error:
            return fallback

    @property
    def description(self):
        return self._call(lambda: self.acc.get_description() or "", "")

    @property
    def label(self):
        """The name of what labels this (a combo box's buddy label), else the name."""
        Atspi, _ = _atspi()

        def read():
            for relation in self.acc.get_relation_set() or []:
                if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                    return " ".join(relation.get_target(i).get_name() or ""
                                    for i in range(relation.get_n_targets())).strip()
            return ""
        return self._call(read, "") or self.name

    @property
    def interfaces(self):
        return tuple(self._call(lambda: self.acc.get_interfaces() or (), ()))

    @property
    def actions(self):
        Atspi, _ = _atspi()
        if "Action" not in self.interfaces:
            return []
        return self._call(lambda: [Atspi.Action.get_action_name(self.acc, i)
                                   for i in range(Atspi.Action.get_n_actions(self.acc))], [])

    @property
    def extents(self):
        """(x, y, width, height) on the screen, read now."""
        Atspi, _ = _atspi()
        r = Atspi.Component.get_extents(self.acc, Atspi.CoordType.SCREEN)
        return r.x, r.y, r.width, r.height

    @property
    def items(self):
        lists = [c for c in self.children if c.role in ("list", "tree", "table")]
        source = lists[0] if self.role == "combo box" and lists else self
        return [c.name for c in source.children if c.role in _ITEM_ROLES]

    focused = property(lambda self: "focused" in self.states)
    showing = property(lambda self: "showing" in self.states)
    checked = property(lambda self: "checked" in self.states)
    focusable = property(lambda self: "focusable" in self.states)

    @property
    def enabled(self):
        return "enabled" in self.states and "sensitive" in self.states

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def refresh(self):
        return self.desktop.read(self.acc, self.parent)

    # acting
    def act(self, names=("Press", "Toggle", "Activate", "Click", "ShowMenu")):
        """Runs the first of the actions it has. A button that opens a modal dialog answers
        only when the dialog closes, so no answer within a moment counts as done."""
        Atspi, GLib = _atspi()
        actions = self.actions
        name = next((a for a in names if a in actions), None)
        if name is None:
            raise DesktopError(f"{self!r} has none of {names} (has {actions})")
        Atspi.set_timeout(400, 0)
        try:
            Atspi.Action.do_action(self.acc, actions.index(name))
        except GLib.Error as e:
            if "reply" not in str(e.message) and "imeout" not in str(e.message):
                raise
        finally:
            Atspi.set_timeout(self.desktop.call_timeout_ms, 0)

    press = act

    def focus(self):
        Atspi, _ = _atspi()
        if "SetFocus" in self.actions:
            return self.act(("SetFocus",))
        return self._call(lambda: Atspi.Component.grab_focus(self.acc), False)

    def type_text(self, text, clear=True):
        """Focus and type with real keys, as a user does (the program sees edits)."""
        self.focus()
        self.desktop.wait_until(lambda: self.refresh().focused, 5, what=f"focus on {self!r}")
        if clear:
            self.desktop.key("ctrl+a", "BackSpace")
        self.desktop.type(text)

    def __repr__(self):
        text = f" text={self._text!r}" if self._text is not None else ""
        return f"<{self.role} {self.name!r}{text} {sorted(self.states & {'focused', 'showing', 'checked'})}>"


def _matches(node, role=None, name=None, name_re=None, name_contains=None, predicate=None):
    return ((role is None or node.role == role)
            and (name is None or node.name == name)
            and (name_re is None or re.search(name_re, node.name))
            and (name_contains is None or name_contains in node.name)
            and (predicate is None or predicate(node)))


def find_all(tree, **criteria):
    return [n for n in tree.walk() if _matches(n, **criteria)] if tree else []


def find(tree, **criteria):
    """The first match, a showing one before one that is not (a closed menu's items and
    a combo box's hidden list are in the tree too)."""
    hits = find_all(tree, **criteria)
    return next((n for n in hits if n.showing), hits[0] if hits else None)


# ---------------------------------------------------------------------------- the desktop
_OPENBOX_RC = """<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><focusLast>yes</focusLast></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
</openbox_config>
"""
_LOCK_KEYS = {"Caps_Lock", "Num_Lock", "Scroll_Lock"}
_KEY_NAMES = {"enter": "Return", "esc": "Escape", "del": "Delete", "delete": "Delete",
              "tab": "Tab", "home": "Home", "end": "End", "up": "Up", "down": "Down",
              "left": "Left", "right": "Right", "space": "space", "backspace": "BackSpace"}


class App:
    def __init__(self, process):
        self.process, self.pid = process, process.pid

    def alive(self):
        return self.process.alive()

    def __repr__(self):
        return f"<{os.path.basename(self.process.argv[0])} pid {self.pid}>"


class Desktop:
    """window_manager=False leaves focus to the program (and to key(), which focuses the
    topmost window when nothing holds the focus)."""

    _used = False

    def __init__(self, screen="1280x1024x24", window_manager=True, timeout=10.0,
                 call_timeout_ms=5000):
        self.screen, self.window_manager, self.timeout = screen, window_manager, timeout
        self.call_timeout_ms = call_timeout_ms
        self._processes, self._saved = [], {}
        self.folder = self.display = self._x = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *_):
        self.close()

    def _start(self, name, argv, env, **kw):
        process = _Process(name, argv, env, self.folder, **kw)
        self._processes.append(process)
        return process

    def start(self):
        if Desktop._used:
            raise DesktopError("one Desktop per process: libatspi keeps its first bus")
        missing = missing_requirements(self.window_manager)
        if missing:
            raise DesktopError("missing packages: " + " ".join(missing) + " (scripts/install-deps)")
        Desktop._used = True
        # Daemons whose parent ends become ours, so close() finds and ends them.
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
        self.folder = tempfile.mkdtemp(prefix="kelvo-desktop-")
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in (
            "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
            "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER", "NO_AT_BRIDGE", "QT_QPA_PLATFORM")}
        env["XDG_RUNTIME_DIR"] = runtime
        # The server picks a free display and tells us: no race with other servers.
        reader, writer = os.pipe()
        xvfb = self._start("xvfb", ["Xvfb", "-displayfd", str(writer), "-screen", "0", self.screen,
                                    "-nolisten", "tcp", "-noreset"], env, pass_fds=(writer,))
        os.close(writer)
        self.display = env["DISPLAY"] = ":" + _read_line(reader, xvfb, "display number")
        os.close(reader)
        # A bus of our own, so nothing reaches (or autolaunches) the user's.
        bus = self._start("dbus", ["dbus-daemon", "--session", "--nofork", "--print-address=1",
                                   f"--address=unix:tmpdir={self.folder}"], env,
                          stdout=subprocess.PIPE)
        env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(bus.popen.stdout.fileno(), bus, "bus address")
        self._start("atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately",
                              "--a11y=1"], env)
        env["AT_SPI_BUS_ADDRESS"] = self._accessibility_bus(env)
        if self.window_manager:
            rc = os.path.join(self.folder, "openbox.xml")
            with open(rc, "w") as f:
                f.write(_OPENBOX_RC)
            self._start("openbox", ["openbox", "--config-file", rc, "--sm-disable"], env)
        self.env = env
        from Xlib import display
        self._x = display.Display(self.display)
        self._atoms = {n: self._x.intern_atom(n) for n in (
            "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID", "_NET_CLIENT_LIST",
            "_NET_SUPPORTING_WM_CHECK")}
        if self.window_manager:
            self.wait_until(lambda: self._x.screen().root.get_full_property(
                self._atoms["_NET_SUPPORTING_WM_CHECK"], 0), what="the window manager")
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            self._saved[key] = os.environ.get(key)
            os.environ[key] = env[key]
        Atspi, _ = _atspi()
        Atspi.set_timeout(self.call_timeout_ms, 0)

    def _dbus(self, env, *call):
        return subprocess.run(["dbus-send", "--session", "--print-reply=literal", *call],
                              env=env, capture_output=True, text=True, timeout=10)

    def _accessibility_bus(self, env):
        # Asking before our launcher owns the name would start a second one by activation.
        self.wait_until(lambda: "true" in self._dbus(
            env, "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus").stdout,
            what="the accessibility bus launcher")
        return self.wait_until(lambda: (lambda a: a if a.startswith("unix:") else None)(self._dbus(
            env, "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress").stdout.strip()),
            what="the accessibility bus address")

    def close(self):
        for process in reversed(self._processes):
            with contextlib.suppress(Exception):
                process.end()
        self._processes.clear()
        if self._x is not None:
            with contextlib.suppress(Exception):
                self._x.close()
        for key, value in self._saved.items():
            os.environ.pop(key, None) if value is None else os.environ.__setitem__(key, value)
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)

    def spawn(self, name, argv):
        """A helper process of the test's (a simulator), with the desktop's environment;
        end() ends it early, the desktop's close at the latest."""
        return self._start(name, argv, self.env)

    def launch(self, argv, env=None):
        """Starts the program with its accessibility bridge on (None in env removes)."""
        e = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                 QT_ACCESSIBILITY="1")
        # Qt 6.4 given the bus address directly never switches its bridge on: it has to
        # find the bus through org.a11y.Bus.
        del e["AT_SPI_BUS_ADDRESS"]
        for key, value in (env or {}).items():
            e.pop(key, None) if value is None else e.__setitem__(key, str(value))
        count = sum(1 for p in self._processes if p.name.startswith("app"))
        return App(self._start(f"app{count}", argv, e))

    def wait_until(self, probe, timeout=None, what="the condition", watch=None):
        """probe()'s first true value; a watched program that ends fails the wait at once."""
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        last_error = None
        while True:
            if watch is not None and not watch.alive():
                raise DesktopError(f"{watch!r} ended while waiting for {what}:\n"
                                   f"{watch.process.log()[-1500:]}")
            try:
                value = probe()
                if value:
                    return value
            except DesktopError:
                raise
            except Exception as e:  # an object gone, an X error: try again
                last_error = e
            if time.monotonic() >= deadline:
                raise DesktopError(f"no {what} within {timeout or self.timeout} s"
                                   + (f" (last error: {last_error})" if last_error else ""))
            time.sleep(0.05)

    # windows
    def _title(self, window):
        value = window.get_full_property(self._atoms["_NET_WM_NAME"], self._atoms["UTF8_STRING"])
        if value is not None:
            return value.value.decode(errors="replace")
        name = window.get_wm_name()
        return name.decode("latin-1") if isinstance(name, bytes) else (name or "")

    def windows(self):
        """(title, pid, X window) of every mapped top-level window."""
        from Xlib import X, Xatom, error
        root = self._x.screen().root
        listed = root.get_full_property(self._atoms["_NET_CLIENT_LIST"], Xatom.WINDOW)
        if listed is not None:
            candidates = [self._x.create_resource_object("window", w) for w in listed.value]
        else:
            candidates = root.query_tree().children
        found = []
        for window in candidates:
            with contextlib.suppress(error.XError):
                attributes = window.get_attributes()
                if attributes.map_state != X.IsViewable or attributes.override_redirect:
                    continue
                pid = window.get_full_property(self._atoms["_NET_WM_PID"], Xatom.CARDINAL)
                found.append((self._title(window), pid.value[0] if pid else None, window))
        return found

    def wait_window(self, title_re, app=None, timeout=None):
        def probe():
            return next((w for title, pid, w in self.windows()
                         if re.search(title_re, title) and (app is None or pid == app.pid)), None)
        return self.wait_until(probe, timeout, what=f"a window /{title_re}/ "
                               f"(have {[t for t, _, _ in self.windows()]})", watch=app)

    def focused_title(self):
        from Xlib import error
        focus = self._x.get_input_focus().focus
        tops = {w.id: title for title, _, w in self.windows()}
        with contextlib.suppress(error.XError, AttributeError):
            while focus and focus.id != self._x.screen().root.id:
                if focus.id in tops:
                    return tops[focus.id]
                focus = focus.query_tree().parent
        return None

    def wait_focused(self, title_re, timeout=None):
        return self.wait_until(lambda: re.search(title_re, self.focused_title() or ""), timeout,
                               what=f"focus on /{title_re}/ (focused: {self.focused_title()!r})")

    # input
    def _xdotool(self, *args):
        done = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True,
                              timeout=30)
        if done.returncode != 0:
            raise DesktopError(f"xdotool {' '.join(args)}: {done.stderr.strip()}")

    def _focus_something(self):
        # Without a window manager the focus falls to the root when a dialog closes.
        if not self.window_manager and self.focused_title() is None and self.windows():
            self._xdotool("windowfocus", "--sync", str(self.windows()[-1][2].id))

    def key(self, *combos):
        """key("ctrl+n"), key("Down", "Down", "Return"): real presses through XTEST."""
        self._focus_something()
        keys = ["+".join(_KEY_NAMES.get(p.lower(), p) for p in c.split("+")) for c in combos]
        # Clearing the modifiers restores the locks it found, which would undo a lock key.
        clear = [] if _LOCK_KEYS & set(keys) else ["--clearmodifiers"]
        self._xdotool("key", *clear, "--delay", "20", *keys)

    def click(self, node):
        """A real left click in the middle of what node shows (a row of a list, which an
        accessible's focus action does not reach)."""
        x, y, width, height = node.extents
        self._xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1")

    def type(self, text):
        self._focus_something()
        self._xdotool("type", "--clearmodifiers", "--delay", "12", "--", text)

    # the accessibility tree
    def read(self, acc, parent=None, depth=None):
        """The subtree under one accessible, as it is now; depth: only so many levels
        below it (a quick look at many windows)."""
        Atspi, GLib = _atspi()
        node = Node(self, acc, parent)
        try:
            count = min(acc.get_child_count(), 2000) if depth is None or depth > 0 else 0
        except GLib.Error:
            count = 0
        for i in range(count):
            with contextlib.suppress(GLib.Error):
                child = acc.get_child_at_index(i)
                if child is not None:
                    node.children.append(self.read(child, node, None if depth is None else depth - 1))
        return node

    def _application(self, app):
        Atspi, GLib = _atspi()
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            with contextlib.suppress(GLib.Error):
                candidate = desktop.get_child_at_index(i)
                if candidate is not None and candidate.get_process_id() == app.pid:
                    return candidate
        return None

    def tree(self, app, timeout=None, depth=None):
        """The program's tree: the application, its top-level windows below it."""
        acc = self.wait_until(lambda: self._application(app), timeout,
                              what=f"{app!r} on the accessibility bus", watch=app)
        return self.read(acc, depth=depth)

    def wait_find(self, app, timeout=None, **criteria):
        return self.wait_until(lambda: find(self.tree(app), **criteria), timeout,
                               what=f"an accessible {criteria}", watch=app)

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       env=self.env, check=True, capture_output=True, timeout=30)
        return path


def _dump(argv):
    """dump -- PROGRAM ARGS...: the program's tree as a screen reader gets it."""
    if len(argv) < 3 or argv[:2] != ["dump", "--"]:
        sys.exit("usage: private_desktop.py dump -- PROGRAM [ARGS...]")
    with Desktop() as d:
        app = d.launch(argv[2:])
        d.wait_until(lambda: any(pid == app.pid for _, pid, _ in d.windows()), 30,
                     what="a window", watch=app)
        tree = d.wait_until(lambda: (lambda t: t if t.children else None)(d.tree(app)),
                            what="a window in the tree", watch=app)
        for node in tree.walk():
            depth, up = 0, node.parent
            while up is not None:
                depth, up = depth + 1, up.parent
            print("  " * depth + repr(node))


if __name__ == "__main__":
    _dump(sys.argv[1:])
