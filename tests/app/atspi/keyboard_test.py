"""What a screen reader and the keyboard meet in the dialogs and a new form: every control
that takes the focus has a name; a new form's first focus is its first control, and its
Tab cycle has no unnamed stop (its scroll area); Tab into a radio group lands on the
checked button, and the group is one stop."""
from kelvo_session import Session, check, find, start

FOCUSABLE_ROLES = {"combo box", "text", "push button", "check box", "radio button", "list",
                   "list item", "spin button", "table", "tree"}
problems = []


def spoken_name(node):
    # A list's name is its entry; what it is comes from the label that names it.
    return node.label if node.role in ("combo box", "list") else node.name


def value_of(node):
    return node.name if node.role == "combo box" else (node.text if node.role == "text" else "")


def unnamed_controls(where, tree):
    for node in tree.walk():
        if node.role in FOCUSABLE_ROLES and node.role != "list item" and node.showing \
                and "focusable" in node.states and spoken_name(node) in ("", value_of(node)):
            problems.append(f"{where}: a {node.role} named only by its value {node.text!r}")


def focused_control(session, app):
    form = find(session.tree(app), role="frame", name_re=r"^QRV-521 ")
    return next((n for n in form.walk() if n.focused and n.role not in ("frame", "internal frame")), None)


def open_dialog(session, app, menu_item, name):
    find(session.tree(app), role="menu item", name=menu_item).act()
    return session.wait_find(app, role="dialog", name=name)


with Session() as s:
    app = start(s)
    for item, name in (("Select Port", "Select COM"), ("About Kelvo500...", "About Kelvora500")):
        dialog = open_dialog(s, app, item, name)
        unnamed_controls(name, dialog)
        s.key("Escape")
        s.wait_until(lambda: find(s.tree(app), role="dialog", name=name) is None, what=f"{name} closed")
    s.key("ctrl+shift+alt+j")
    dialog = s.wait_find(app, role="dialog", name_re="Production Diagnostics")
    unnamed_controls("Production Diagnostics", dialog)
    s.key("Escape")
    s.wait_until(lambda: find(s.tree(app), role="dialog", name_re="Production Diagnostics") is None,
                 what="Production Diagnostics closed")

    s.key("ctrl+n")
    dialog = s.wait_find(app, role="dialog", name="New")
    unnamed_controls("New", dialog)
    s.key("Return")
    s.wait_until(lambda: find(s.tree(app), role="push button", name="Apply"), what="the 521 form")
    first = s.wait_until(lambda: focused_control(s, app), what="a focused control in the new form")
    if first.role == "filler" or not spoken_name(first):
        problems.append(f"a new form's first focus: {first!r}")
    elif spoken_name(first) != "Chassis Address":
        problems.append(f"a new form's first focus is {spoken_name(first)!r}, not its first control")

    # AC checked, then round the Tab cycle from the first control.
    find(s.tree(app), role="radio button", name="AC").act()
    s.wait_until(lambda: find(s.tree(app), role="radio button", name="AC").checked, what="AC checked")
    find(s.tree(app), role="text", name="Chassis Address").focus()
    s.wait_until(lambda: (focused_control(s, app) or first).name == "Chassis Address", what="focus back")
    radios = []
    for _ in range(80):
        s.key("Tab")
        node = s.wait_until(lambda: focused_control(s, app), what="the focus after Tab")
        if node.role == "filler" or not spoken_name(node):
            problems.append(f"a Tab stop without a name: {node!r}")
        if node.role == "radio button":
            radios.append((node.name, node.checked))
        if spoken_name(node) == "Chassis Address":
            break
    coupling = [r for r in radios if r[0] in ("DC", "AC")]
    if coupling != [("AC", True)]:
        problems.append(f"Tab through the coupling group met {coupling}, not the checked AC alone")

check(not problems, "\n".join(problems))
print("ok")
