"""Every model's form as a screen reader meets it: each focusable control has a name
that says what it is (not just its value), the status line's report reads as shown
after Apply against the simulator, and the tab order runs through the channel grid
row by row."""
import re

from kelvo_session import Session, check, find, find_all, start

# The New dialog's entries in order, each model in a board of its own.
MODELS = [521, 523, 524, 525, 526, 527, 528, 529, 531, 532, 533, 534]
RACK = ",".join(f"0:{board}={model}" for board, model in enumerate(MODELS))
FOCUSABLE_ROLES = {"combo box", "text", "push button", "check box", "radio button"}
SUCCESS = "MODULE PROGRAMMED SUCCESSFULLY"


def form_frame(session, app, model):
    tree = session.tree(app)
    return find(tree, role="frame", name_re=rf"^QRV-{model} ")


def spoken_name(node):
    # A list's name is its entry; what it is comes from the label that names it.
    return node.label if node.role == "combo box" else node.name


def value_of(node):
    return node.name if node.role == "combo box" else (node.text if node.role == "text" else "")


def channel_of(node):
    found = re.match(r"Channel (\d+) ", spoken_name(node) or "")
    return int(found.group(1)) if found else None


problems = []
with Session() as s:
    app = start(s, "--rack", RACK)
    for board, model in enumerate(MODELS):
        s.key("ctrl+n")
        s.wait_find(app, role="dialog", name="New")
        s.key(*(["Down"] * board), "Return")
        frame = s.wait_until(lambda: form_frame(s, app, model), what=f"the {model} form", watch=app)

        for node in frame.walk():
            if node.role not in FOCUSABLE_ROLES or not node.showing or "focusable" not in node.states:
                continue
            name = spoken_name(node)
            if not name or name == value_of(node):
                problems.append(f"{model}: {node.role} named {name!r}, its value {value_of(node)!r}")

        find(frame, role="text", name="Board Number").type_text(str(board))
        find(frame, role="push button", name="Apply").press()
        status = s.wait_until(
            lambda: find(form_frame(s, app, model), role="label", name_contains="PROGRAMMED")
            or find(form_frame(s, app, model), role="label", name_contains="ERROR"),
            what=f"the {model} form's report", watch=app)
        if status.name != SUCCESS:
            problems.append(f"{model}: the status line reads {status.name!r}")

        if model in (521, 531):
            find(frame, role="text", name="Chassis Address").focus()
            channels = []
            for _ in range(60):
                s.key("Tab")
                focused = next((n for n in form_frame(s, app, model).walk()
                                if n.focused and n.role in FOCUSABLE_ROLES), None)
                # Out of the form (to the main window's panels) or round to its start.
                if focused is None or spoken_name(focused) == "Chassis Address":
                    break
                if channel_of(focused) is not None:
                    channels.append(channel_of(focused))
            if not channels or channels != sorted(channels):
                problems.append(f"{model}: tab order through the channels {channels}")
        s.key("ctrl+w")

        # Programmed, the document counts as changed: its close asks about saving it.
        def closed_or_asked():
            tree = s.tree(app)
            return find(tree, role="push button", name="No") or find(tree, role="frame", name="Kelvora QRV-500")
        answer = s.wait_until(closed_or_asked, what="the close", watch=app)
        if answer.role == "push button":
            answer.press()
            s.wait_find(app, role="frame", name="Kelvora QRV-500")

check(not problems, "\n".join(problems))
print("ok")
