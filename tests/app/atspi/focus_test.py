"""Where the keyboard is in a form. Wherever a new form comes from, it starts on the form's
first control, one a screen reader names (not its unnamed scroll area, not the window):
File New of every model; the Chassis panel's Enter on a board and its New on an empty
one; a file handed over to the running program; Window > New Window on a document. Those
that differ by model are tried with one of each family. And an operation, which holds
the form while it runs, leaves the focus where it found it."""
import contextlib
import os
import tempfile

from kelvo_session import (CONTAINER_ROLES, FILTER_MODELS, MODELS, PROGRAM, STRAIN_GAGE_MODELS,
                           Session, check, find, focused_controls, form_frame, new_document,
                           scan, settings_folder, spoken_name, start, status_line, tool, value_of)
from private_desktop import DesktopError

RACK = "0:0=521,0:2=531"
folder = tempfile.mkdtemp(prefix="kelvo-focus-")


def on_board(board):
    def open_it(session, app):
        row = find(session.tree(app), role="table cell", name_re=rf"^Board {board}: ")
        session.click(row)
        session.wait_until(lambda: row.refresh().focused, what=f"board {board} chosen", watch=app)
        session.key("Return")
    return open_it


def new_on_board(board, model):
    def open_it(session, app):
        on_board(board)(session, app)
        session.wait_find(app, role="dialog", name_re=rf"^New for Chassis 0, Board {board}$")
        session.key(*(["Down"] * MODELS.index(model)), "Return")
    return open_it


def file_of(model):
    def open_it(session, app):
        path = os.path.join(folder, f"handed.{model}")
        if not os.path.exists(path):
            made = session.spawn(f"new{model}", [tool("qrv500"), "new", str(model), "-o", path])
            session.wait_until(lambda: not made.alive(), what=f"{path} written")
            check(os.path.exists(path), f"qrv500 new {model} wrote nothing: {made.log()}")
        session.launch([PROGRAM, "--open", path], env={"XDG_CONFIG_HOME": settings_folder()})
    return open_it


def new_window_on(model):
    def open_it(session, app):
        new_document(session, app, model)
        find(session.tree(app), role="menu item", name="New Window").act()
        session.wait_until(lambda: len(frames(session, app, model)) == 2, what=f"a second {model} window",
                           watch=app)
    return open_it


CASES = ([(f"File New {m}", m, lambda s, a, m=m: new_document(s, a, m)) for m in MODELS]
         + [("Enter on board 0", 521, on_board(0)), ("Enter on board 2", 531, on_board(2))]
         + [(f"New {m} on empty board 1", m, new_on_board(1, m)) for m in (FILTER_MODELS[0], STRAIN_GAGE_MODELS[-1])]
         + [(f"a .{m} file handed over", m, file_of(m)) for m in (FILTER_MODELS[-1], STRAIN_GAGE_MODELS[0])]
         + [(f"New Window on a {m}", m, new_window_on(m)) for m in (FILTER_MODELS[1], STRAIN_GAGE_MODELS[1])])


def frames(session, app, model=""):
    """The model's form windows (every form's by default), not yet read below their top:
    the area's windows are three levels down (the application, its main window, the area)."""
    return [n for n in session.tree(app, depth=3).walk()
            if n.role == "frame" and n.name.startswith(f"QRV-{model}")]


def first_control(frame):
    return next(n for n in frame.walk() if n.role not in CONTAINER_ROLES and n.showing and n.focusable)


def focus_in_forms(session, app, model):
    """(the focused control, the first control of its form) once the focus is in a form."""
    for frame in frames(session, app, model):
        frame = frame.refresh()
        focused = focused_controls(frame)
        if focused and focused[0] is not frame:
            return focused[0], first_control(frame)
    return None


def close_all(session, app):
    while windows := len(frames(session, app)):
        session.key("ctrl+w")

        def closed_or_asked():
            tree = session.tree(app, depth=3)
            box = next((w for w in tree.children if w.role == "alert"), None)
            return find(box.refresh(), role="push button", name="No") if box else len(frames(session, app)) < windows
        answer = session.wait_until(closed_or_asked, what="a close", watch=app)
        if answer is not True:
            answer.press()
            session.wait_until(lambda: all(w.role != "alert" for w in session.tree(app, depth=1).children),
                               what="the close box gone", watch=app)


problems = []
with Session() as s:
    app = start(s, "--rack", RACK)
    scan(s, app)
    for case, model, open_form in CASES:
        open_form(s, app)
        s.wait_until(lambda: frames(s, app, model), what=f"the {model} form after {case}", watch=app)
        try:
            focused, first = s.wait_until(lambda: focus_in_forms(s, app, model),
                                          what=f"the focus in the form after {case}", watch=app)
        except DesktopError:
            problems.append(f"{case}: the focus is not in the form but on {focused_controls(s.tree(app))}")
        else:
            name = spoken_name(focused)
            if focused.role in CONTAINER_ROLES or name in ("", value_of(focused)):
                problems.append(f"{case}: the first focus is {focused!r}, named {name!r}")
            elif name != spoken_name(first):
                problems.append(f"{case}: the first focus is {name!r}, not the first control {spoken_name(first)!r}")
        close_all(s, app)
    # (model, the control that has the focus, the keys that start an operation, its report)
    for model, control, keys, report in [
            (521, ("text", "Board Number"), ["F2"], "MODULE READ SUCCESSFULLY"),
            (521, ("push button", "Apply"), ["space"], "MODULE PROGRAMMED SUCCESSFULLY")]:
        frame = new_document(s, app, model)
        role, name = control
        find(frame, role=role, name=name).focus()
        s.wait_until(lambda: find(form_frame(s, app, model), role=role, name=name).focused,
                     what=f"{name} focused", watch=app)
        s.key(*keys)
        s.wait_until(lambda: status_line(form_frame(s, app, model)).name == report
                     and find(form_frame(s, app, model), role="push button", name="Apply").enabled,
                     what=f"{report} after {keys}", watch=app, timeout=60)
        with contextlib.suppress(DesktopError):  # where it went is told below
            s.wait_until(lambda: find(form_frame(s, app, model), role=role, name=name).focused,
                         what=f"{name} focused again", watch=app)
        focused = focused_controls(form_frame(s, app, model))
        if [spoken_name(n) for n in focused] != [name]:
            problems.append(f"{model}: after {keys} from {name}, the focus is on {focused}")
        close_all(s, app)
check(not problems, "\n".join(problems))
print("ok")
