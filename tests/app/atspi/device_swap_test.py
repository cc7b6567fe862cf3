"""A chassis line whose device is pulled and put back while the program is idle (a USB
adapter swapped, a simulator restarted behind the same link): the next command from a
form reopens the line and succeeds, and the form's status line says so rather than
reporting the old line lost."""
import os
import tempfile

from kelvo_session import Session, check, find, new_document, start, status_line, tool

# Each command after a swap of its own; the texts alternate, so each report is new.
COMMANDS = [  # (what is done, how, the report of its success)
    ("Get Parameters", ("menu item", "Parameters"), "MODULE READ SUCCESSFULLY"),
    ("Apply", ("push button", "Apply"), "MODULE PROGRAMMED SUCCESSFULLY"),
    ("Get Parameters", ("menu item", "Parameters"), "MODULE READ SUCCESSFULLY"),
]
link = os.path.join(tempfile.mkdtemp(prefix="kelvo-swap-"), "ttyUSB0")


def plug_in(session, generation):
    chassis = session.spawn(f"sim{generation}", [tool("qrv500-sim"), "--rack", "0:0=521",
                                                 "--link", link, "--parent-pid", str(os.getpid())])
    session.wait_until(lambda: os.path.exists(link), what=f"{link} made by the simulator")
    return chassis


def run(session, app, how, before):
    role, name = how
    find(session.tree(app), role=role, name=name).act()

    def reported():
        frame = find(session.tree(app), role="frame", name_re=r"^QRV-521 ")
        line, apply = status_line(frame), find(frame, role="push button", name="Apply")
        # An operation clears the line as it starts and holds the form until it ends.
        return line if line.name not in ("", before) and apply.enabled else None
    return session.wait_until(reported, timeout=60, what=f"the report after {name}", watch=app).name


with Session() as s:
    chassis = plug_in(s, 0)
    app = start(s, simulate=False, env={"QRV500_COM1": link})
    new_document(s, app, 521)
    said = run(s, app, ("push button", "Apply"), "")
    check(said == "MODULE PROGRAMMED SUCCESSFULLY", f"before any swap, Apply reports {said!r}")
    for generation, (what, how, success) in enumerate(COMMANDS, start=1):
        chassis.end()
        check(not os.path.lexists(link), f"{link} still there with its simulator gone")
        chassis = plug_in(s, generation)
        said = run(s, app, how, said)
        check(said == success, f"{what} after swap {generation} reports {said!r}, not {success!r}")
print("ok")
