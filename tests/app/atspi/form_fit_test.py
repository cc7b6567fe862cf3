"""A large font on a common screen: on 1280 x 1024 at 144 dpi, with the chassis panel
shown beside the forms, each model's form opens whole, with no scroll bar: the window
makes room (growing within the screen, narrowing the panel) before the form scrolls.

Extents come from the accessibility tree (in the program's own units, which a scale
factor of 1.5 makes smaller than the screen's pixels); the main window's place on the
screen from X, in the screen's pixels."""
from private_desktop import DesktopError

from kelvo_session import Session, check, find, start

# The New dialog's entries in order.
MODELS = [521, 523, 524, 525, 526, 527, 528, 529, 531, 532, 533, 534]
SCREEN = (1280, 1024)


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def form_frame(tree, model):
    return find(tree, role="frame", name_re=rf"^QRV-{model} ")


def room_of(session, app, model):
    """What stands between the form and the user's eye, as a list of faults."""
    tree = session.tree(app)
    main = find(tree, role="frame", name_re=r"^Kelvora QRV-500")
    frame = form_frame(tree, model)
    panel = find(tree, role="frame", name="Chassis")
    # The form is the scroll area's widget: the parent of its first field.
    form = find(frame, role="text", name="Chassis Address").parent
    viewport = form.parent
    faults = [f"a scroll bar {bar.extents}" for bar in frame.walk()
              if bar.role == "scroll bar" and bar.showing]
    if not inside(form.extents, viewport.extents):
        faults.append(f"form {form.extents} beyond its view {viewport.extents}")
    if not inside(frame.extents, main.extents):
        faults.append(f"window {frame.extents} beyond the main window {main.extents}")
    if panel is None or not panel.showing:
        faults.append("no chassis panel")
    elif panel.extents[0] + panel.extents[2] > frame.extents[0]:
        faults.append(f"panel {panel.extents} under the window {frame.extents}")
    return faults


def main_window_on_screen(session, app):
    _, _, window = next(w for w in session.windows()
                            if w[1] == app.pid and w[0].startswith("Kelvora QRV-500"))
    geometry = window.get_geometry()
    origin = window.translate_coords(window.query_tree().root, 0, 0)
    x, y = -origin.x, -origin.y
    return 0 <= x and 0 <= y and x + geometry.width <= SCREEN[0] and y + geometry.height <= SCREEN[1], \
        (x, y, geometry.width, geometry.height)


problems = []
with Session(screen=f"{SCREEN[0]}x{SCREEN[1]}x24") as s:
    app = start(s, env={"QT_FONT_DPI": "144"})
    for entry, model in enumerate(MODELS):
        s.key("ctrl+n")
        s.wait_find(app, role="dialog", name="New")
        s.key(*(["Down"] * entry), "Return")
        s.wait_until(lambda: form_frame(s.tree(app), model), what=f"the {model} form", watch=app)
        # It settles once the window has made its room: wait for that, then say what is wrong.
        last = []

        def fits():
            last[:] = room_of(s, app, model)
            return not last
        try:
            s.wait_until(fits, what=f"the {model} form whole", watch=app)
        except DesktopError:
            problems.append(f"{model}: " + "; ".join(last))
        on_screen, where = main_window_on_screen(s, app)
        if not on_screen:
            problems.append(f"{model}: the main window {where} off the {SCREEN} screen")
        s.key("ctrl+w")
        s.wait_until(lambda: form_frame(s.tree(app), model) is None, what=f"the {model} form closed",
                     watch=app)

check(not problems, "\n".join(problems))
print("ok")
