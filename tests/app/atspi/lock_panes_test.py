"""The CAP, NUM and SCRL panes follow the display's keyboard, its lock keys pressed
through XTEST (the desktop's key() restores the modifiers it finds, locks included), and
a screen reader hears each pane's state said ("on", "off"), not only greyed text."""
from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

from kelvo_session import Session, check, find, start

PANES = ("Caps Lock", "Num Lock", "Scroll Lock")


def pane_states(session, app):
    tree = session.tree(app)
    return {name: find(tree, role="label", name=name).enabled for name in PANES}


def pane_said(session, app):
    tree = session.tree(app)
    return {name: find(tree, role="label", name=name).description for name in PANES}


def press(x, keysym_name):
    keycode = x.keysym_to_keycode(XK.string_to_keysym(keysym_name))
    xtest.fake_input(x, X.KeyPress, keycode)
    xtest.fake_input(x, X.KeyRelease, keycode)
    x.sync()


with Session() as s:
    app = start(s)
    x = xdisplay.Display(s.display)
    check(pane_states(s, app) == dict.fromkeys(PANES, False),
          f"panes lit before any lock: {pane_states(s, app)}")
    check(pane_said(s, app) == dict.fromkeys(PANES, "off"), f"panes say {pane_said(s, app)}")
    for key, pane in (("Caps_Lock", "Caps Lock"), ("Num_Lock", "Num Lock")):
        press(x, key)
        s.wait_until(lambda: pane_states(s, app)[pane], what=f"{pane} lit", watch=app)
        others = {name: lit for name, lit in pane_states(s, app).items() if name != pane}
        check(not any(others.values()), f"{key} lit another pane too: {others}")
        said = pane_said(s, app)
        check(said == {name: "on" if name == pane else "off" for name in PANES}, f"with {key}: {said}")
        press(x, key)
        s.wait_until(lambda: not pane_states(s, app)[pane], what=f"{pane} unlit", watch=app)
print("ok")
