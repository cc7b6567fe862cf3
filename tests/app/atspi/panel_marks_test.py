"""The Chassis panel's marks follow a document to its new address as soon as an Apply
sends it there, with no Refresh: a board opened from the panel, readdressed to another
board of its model (marked open), to one of another model (marked as a mismatch) and
back; each board it leaves reads clean, and no other board is marked."""
from kelvo_session import Session, check, find, scan, start, status_line

RACK = "0:0=521,0:2=531,0:4=521"
# No two reports in a row alike, so that each move's report is seen as new.
MOVES = [  # (the Board Number applied, how the panel marks that board)
    (4, "open: QRV521"),
    (2, "mismatch: QRV521 is a QRV-521 "),
    (0, "open: QRV521"),
]


def marks(session, app):
    """Each board's mark, as its row says it (the board's description) and as its
    Document column shows it: {board: (description, document column)}."""
    cells = [c for c in find(session.tree(app), role="tree", name="Chassis").children
             if c.role == "table cell"]
    found = {}
    for i, cell in enumerate(cells[:-1]):
        if cell.name.startswith("Board "):
            board = int(cell.name.split(":")[0].split()[1])
            found[board] = (cell.description, cells[i + 1].name)
    return found


def marked(session, app):
    return {board: mark for board, mark in marks(session, app).items() if mark != ("", "")}


def form(session, app):
    return find(session.tree(app), role="frame", name_re=r"^QRV-521 ")


def report(session, app, before):
    def done():
        frame = form(session, app)
        line = status_line(frame)
        return line if line.name not in ("", before) and find(frame, role="push button", name="Apply").enabled else None
    return session.wait_until(done, timeout=60, what="the form's report", watch=app).name


with Session() as s:
    app = start(s, "--rack", RACK)
    scan(s, app)
    s.key("Home", "Down", "enter")
    said = report(s, app, "")
    check(said == "MODULE READ SUCCESSFULLY", f"board 0 opened with {said!r}")
    now = marked(s, app)
    check(list(now) == [0] and now[0][0] == now[0][1] == "open: QRV521", f"opened, the marks are {now}")
    for board, mark in MOVES:
        find(form(s, app), role="text", name="Board Number").type_text(str(board))
        find(form(s, app), role="push button", name="Apply").press()
        said = report(s, app, said)
        # The marks change with the report's own turn of the event loop, or soon after.
        s.wait_until(lambda: list(marked(s, app)) == [board], what=f"only board {board} marked",
                     watch=app, timeout=20)
        description, column = marked(s, app)[board]
        check(description == column and description.startswith(mark),
              f"at board {board} after {said!r}: {description!r} / {column!r}, not {mark!r}...")
print("ok")
