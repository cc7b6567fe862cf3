"""On a real display, closing the active document's window brings the one used before
it forward: the title names it and its form takes the keyboard (Ctrl+W, then Ctrl+W
again closes that one too)."""
from kelvo_session import Session, find, start


def new_document(session, app, model_entry):
    session.key("ctrl+n")
    session.wait_find(app, role="dialog", name="New")
    session.key(*(["Down"] * model_entry), "Return")
    session.wait_until(lambda: find(session.tree(app), role="push button", name="Apply"),
                       what="a form", watch=app)


with Session() as s:
    app = start(s)
    new_document(s, app, 0)   # the 521
    new_document(s, app, 8)   # the 531
    s.wait_window(r"^Kelvora QRV-500 - QRV531", app=app)
    s.key("ctrl+w")
    # The 521's window comes forward: the main title names its document.
    s.wait_window(r"^Kelvora QRV-500 - QRV521", app=app)
    s.key("ctrl+w")
    s.wait_window(r"^Kelvora QRV-500$", app=app)
print("ok")
