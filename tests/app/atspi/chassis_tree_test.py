"""The Chassis panel as a screen reader reads it and a keyboard drives it: Ctrl+R scans the
simulated rack, each board reads as "Board N: <model>", and Enter on a board opens it
as a document addressed to that board."""
from kelvo_session import Session, check, find, scan, start

RACK = "0:0=521,0:2=531,0:3=533"
EXPECTED = {
    0: "Board 0: QRV-521 Multi-channel Low-pass Filter",
    1: "Board 1: empty",
    2: "Board 2: QRV-531 Multi-channel Strain Gage Controller",
    3: "Board 3: QRV-533 Multi-channel Strain Gage Controller",
    15: "Board 15: empty",
}


def cell_named(name):
    return lambda node: node.role == "table cell" and node.name == name


with Session() as s:
    app = start(s, "--rack", RACK)
    tree = s.wait_find(app, role="tree", name="Chassis")
    check(tree.focused or find(tree, role="table cell", name="Chassis 0").focused,
          "the Chassis tree does not have the focus at start")
    scan(s, app)
    cells = {}
    for board, name in EXPECTED.items():
        cells[board] = find(s.tree(app), predicate=cell_named(name))
        check(cells[board] is not None, f"no tree item reads {name!r}")
    # From "Chassis 0" down to board 2, then Enter: the 531 opens, addressed to it.
    s.key("Home", "Down", "Down", "Down", "enter")
    board = s.wait_find(app, predicate=lambda n: n.name == "Board Number" and n.role != "label",
                        timeout=60)
    s.wait_until(lambda: board.refresh().text == "2", timeout=30, what="the form addressed to board 2")
    check(find(s.tree(app), predicate=cell_named(EXPECTED[2])) is not None,
          "board 2 no longer reads as its model")
print("ok")
