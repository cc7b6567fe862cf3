"""Document windows as a screen reader finds them in the window area: each new one opens
wholly inside the area, and Window > Cascade never puts two at one place, with each
inside the area where it fits; with a few windows and with more than one diagonal of
the area holds."""
import contextlib

from kelvo_session import Session, check, find, new_document, start
from private_desktop import DesktopError

# (windows after the step, how the step opens them)
STEPS = [(1, 521), (2, 531), (3, "New Window"), (12, "New Window")]


def area_and_windows(session, app):
    # The application, its main window, the area, the windows: their forms are not needed.
    main = find(session.tree(app, depth=3), role="frame", name_re=r"^Kelvora QRV-500")
    area = next(c for c in main.children if c.role == "layered pane")
    return area.extents, [(w.name, w.extents) for w in area.children if w.role == "frame"]


def outside(area, windows):
    ax, ay, aw, ah = area
    return [(name, (x, y, w, h)) for name, (x, y, w, h) in windows
            if w <= aw and h <= ah and not (ax <= x and ay <= y and x + w <= ax + aw and y + h <= ay + ah)]


problems = []
with Session() as s:
    app = start(s)
    for count, how in STEPS:
        while len(area_and_windows(s, app)[1]) < count:
            before = len(area_and_windows(s, app)[1])
            if how == "New Window":
                find(s.tree(app), role="menu item", name="New Window").act()
            else:
                new_document(s, app, how)
            s.wait_until(lambda: len(area_and_windows(s, app)[1]) > before, what=f"window {before + 1}",
                         watch=app)
            area, windows = area_and_windows(s, app)
            problems += [f"window {before + 1} opened with {w} outside the area {area}"
                         for w in outside(area, windows)]
        find(s.tree(app), role="menu item", name="Cascade").act()
        with contextlib.suppress(DesktopError):  # what the area came to is told below
            s.wait_until(lambda: len({e[:2] for _, e in area_and_windows(s, app)[1]}) == count,
                         what=f"{count} windows cascaded apart", watch=app, timeout=20)
        area, windows = area_and_windows(s, app)
        places = [e[:2] for _, e in windows]
        problems += [f"{count} windows cascaded: {places.count(p)} at {p}"
                     for p in sorted(set(places)) if places.count(p) > 1]
        problems += [f"{count} windows cascaded: {w} outside the area {area}" for w in outside(area, windows)]
check(not problems, "\n".join(problems))
print("ok")
