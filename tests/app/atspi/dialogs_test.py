"""Every dialog and message box of the program's own, as a screen reader meets it: no
control that takes the focus lacks a name (a list or combo box named only by its entry
counts as nameless), and Tab round the dialog stops on named controls only. Qt's stock
file, print and page dialogs are Qt's, not looked at here."""
import os
import tempfile

from kelvo_session import (CONTAINER_ROLES, PROGRAM, Session, check, find, focused_controls,
                           new_document, scan, settings_folder, spoken_name, start, status_line,
                           value_of)
from private_desktop import DesktopError

ITEM_ROLES = {"list item", "table cell", "tree item", "menu item", "table column header"}
problems = []


def top_window(session, app, name_re, roles=("dialog", "alert")):
    """A dialog (or message box) of the program, read whole, once it is there."""
    import re

    def probe():
        hit = next((w for w in session.tree(app, depth=1).children
                    if w.role in roles and w.showing and re.search(name_re, w.name)), None)
        return hit.refresh() if hit else None
    return session.wait_until(probe, what=f"a dialog /{name_re}/", watch=app)


def nameless(node):
    return node.role not in ITEM_ROLES and spoken_name(node) in ("", value_of(node)) and (
        node.role not in CONTAINER_ROLES or node.focused)


def sweep(session, app, where, name_re):
    """Checks the dialog's controls, then Tabs round it; returns it, read again."""
    dialog = top_window(session, app, name_re)
    problems.extend(f"{where}: a focusable {n.role} named {spoken_name(n)!r}, its value {value_of(n)!r}"
                    for n in dialog.walk() if n.focusable and n.showing and nameless(n))
    stops = []
    for _ in range(30):
        here = tuple((n.role, spoken_name(n)) for n in focused_controls(dialog))
        if here in stops:
            break  # round again
        stops.append(here)
        problems.extend(f"{where}: Tab stops on a {role} named {name!r}" for role, name in here
                        if name == "" and role not in ITEM_ROLES)
        session.key("Tab")
        try:
            dialog = session.wait_until(
                lambda: (lambda d: d if tuple((n.role, spoken_name(n)) for n in focused_controls(d)) != here
                         else None)(top_window(session, app, name_re)),
                timeout=3, what=f"the focus to move in {where}", watch=app)
        except DesktopError:
            break  # one stop only
    return top_window(session, app, name_re)


def gone(session, app, name_re):
    import re
    # A window kept for later (the Journal) stays in the tree, hidden.
    session.wait_until(lambda: not any(w.role in ("dialog", "alert") and w.showing and re.search(name_re, w.name)
                                       for w in session.tree(app, depth=1).children),
                       what=f"/{name_re}/ closed", watch=app)


def menu(session, app, item):
    find(session.tree(app), role="menu item", name=item).act()


def escape_closes(session, app, name_re):
    session.key("Escape")
    gone(session, app, name_re)


def press(session, app, dialog, button):
    find(dialog, role="push button", name=button).press()


with Session() as s:
    # A port that does not open: the program's box at start, and its Retry's Select COM.
    app = start(s, simulate=False, env={"QRV500_COM1": "/nonexistent/ttyUSB0"})
    box = sweep(s, app, "the port's open box", r"^Kelvora QRV-500$")
    press(s, app, box, "Retry")
    sweep(s, app, "Select COM after Retry", r"^Select COM$")
    escape_closes(s, app, r"^Select COM$")
    box = top_window(s, app, r"^Kelvora QRV-500$", roles=("alert",))
    press(s, app, box, "Cancel")
    gone(s, app, r"^Kelvora QRV-500$")
    menu(s, app, "Exit")
    s.wait_until(lambda: not app.alive(), what="the program's exit")

    # A journal that cannot be written, for its box.
    blocked = os.path.join(tempfile.mkdtemp(prefix="kelvo-dialogs-"), "a file")
    open(blocked, "w").close()
    app = start(s, "--rack", "0:0=521,0:2=531", env={"XDG_STATE_HOME": os.path.join(blocked, "state")})
    for where, opening, name_re in [
            ("New", lambda: s.key("ctrl+n"), r"^New$"),
            ("Select COM", lambda: menu(s, app, "Select Port"), r"^Select COM$"),
            ("About", lambda: menu(s, app, "About Kelvo500..."), r"^About"),
            ("Production Diagnostics", lambda: s.key("ctrl+shift+alt+j"), r"Production Diagnostics"),
            ("Options", lambda: menu(s, app, "Options..."), r"^Options$")]:
        opening()
        sweep(s, app, where, name_re)
        escape_closes(s, app, name_re)

    frame = new_document(s, app, 521)
    menu(s, app, "Journal")
    journal = sweep(s, app, "Journal", r"^Journal$")
    press(s, app, journal, "Close")
    gone(s, app, r"^Journal$")
    find(frame, role="push button", name="Apply").press()
    box = sweep(s, app, "the journal's failure box", r"^Kelvora QRV-500$")
    press(s, app, box, "OK")
    s.wait_until(lambda: status_line(find(s.tree(app), role="frame", name_re=r"^QRV-521 ")).name,
                 what="Apply's report", watch=app, timeout=60)
    s.key("ctrl+w")
    box = sweep(s, app, "the close's question", r"^Kelvora QRV-500$")
    press(s, app, box, "No")
    gone(s, app, r"^Kelvora QRV-500$")

    scan(s, app)
    row = find(s.tree(app), role="table cell", name_re=r"^Board 1: ")
    s.click(row)
    s.wait_until(lambda: row.refresh().focused, what="board 1 chosen", watch=app)
    s.key("Return")
    sweep(s, app, "New for an empty board", r"^New for Chassis 0, Board 1$")
    escape_closes(s, app, r"^New for Chassis 0, Board 1$")

    short = os.path.join(tempfile.mkdtemp(prefix="kelvo-dialogs-"), "short.521")
    with open(short, "wb") as f:
        f.write(b"too short")
    s.launch([PROGRAM, "--open", short], env={"XDG_CONFIG_HOME": settings_folder()})
    box = sweep(s, app, "the open's failure box", r"^Kelvora QRV-500$")
    press(s, app, box, "OK")
    gone(s, app, r"^Kelvora QRV-500$")
check(not problems, "\n".join(problems))
print("ok")
