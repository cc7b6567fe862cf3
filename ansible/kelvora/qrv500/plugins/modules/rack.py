#!/usr/bin/python3
# Bring the QRV-500 chassis of a test cell to its rack manifest.
from __future__ import annotations

DOCUMENTATION = r"""
---
module: rack
short_description: Bring the QRV-500 chassis of a test cell to its rack manifest
version_added: "0.1.0"
description:
  - Verifies every document listed in a rack manifest (the manifest of C(qrv500 rack))
    against its module, programs only the modules that differ, and verifies those again.
  - Each line of the cell is worked by a process of its own, as C(qrv500 rack) works it;
    the modules of one line go in order.
  - Runs on the test cell's computer, through the Python module kelvo500.
options:
  manifest:
    description:
      - The path of the manifest on the target. Its documents' paths are relative to
        its folder.
    type: path
    required: true
  only:
    description:
      - Work only on these lines, chassis or boards, each C(LINE[:CHASSIS[:BOARD]]),
        as C(qrv500 rack --only) takes them.
    type: list
    elements: str
    default: []
  jobs:
    description:
      - At most this many lines at once; all of them when not given.
    type: int
attributes:
  check_mode:
    support: full
    description: Verifies only, and reports C(changed) for every board that differs.
notes:
  - A board that fails fails the task with its status text; the other boards are still
    done.
requirements:
  - python3-kelvo500
author:
  - Kelvo500 developers
"""

EXAMPLES = r"""
- name: Bring the cell's modules to their documents
  kelvora.qrv500.rack:
    manifest: /srv/cell/cell.json

- name: Only the first line's chassis 0, two lines at a time
  kelvora.qrv500.rack:
    manifest: /srv/cell/cell.json
    only:
      - /dev/ttyUSB0:0
    jobs: 2
"""

RETURN = r"""
boards:
  description: Each board worked, in the manifest's order.
  returned: always
  type: list
  elements: dict
  contains:
    line:
      description: The board's line.
      type: str
    chassis:
      description: The chassis address.
      type: int
    board:
      description: The board number.
      type: int
    model:
      description: The listed model.
      type: int
    result:
      description: >-
        C(held) when the module already held its document, C(differs) when check mode
        found it different, C(programmed) when it was programmed and then held it, else
        the status text of what failed.
      type: str
    differences:
      description: The fields in which the module differed, as verify lists them.
      type: list
      elements: str
failed_boards:
  description: The places of the boards that failed, C(LINE:CHASSIS:BOARD).
  returned: always
  type: list
  elements: str
"""

from ansible.module_utils.basic import AnsibleModule, missing_required_lib

try:
    import kelvo500.rack
except ImportError:
    kelvo500 = None


def place(row):
    return "%s:%d:%d" % (row.line, row.chassis, row.board)


def board_result(row, result, differences):
    return {"line": row.line, "chassis": row.chassis, "board": row.board, "model": row.model,
            "result": result, "differences": differences}


def differs(row):
    # A verify row that failed but names fields: the module answered and differs.
    return not row.ok and bool(row.details)


def bring_to_manifest(manifest, only, jobs, check_mode):
    """(boards, failed places, changed)."""
    verified = kelvo500.rack.verify(manifest, jobs=jobs, only=only or None)
    differing = [row for row in verified if differs(row)]
    after = {}
    if differing and not check_mode:
        again = [place(row) for row in differing]
        programmed = {place(row): row for row in kelvo500.rack.program(manifest, jobs=jobs, only=again)}
        checked = {place(row): row for row in kelvo500.rack.verify(manifest, jobs=jobs, only=again)}
        for key in again:
            done = programmed.get(key)
            if done is not None and not done.ok:
                after[key] = done.result
            elif key in checked and checked[key].ok:
                after[key] = "programmed"
            else:
                after[key] = checked[key].result if key in checked else "not verified"
    boards = []
    failed = []
    for row in verified:
        if row.chassis is None:
            # The line as a whole failed before any board.
            failed.append(row.line)
            boards.append({"line": row.line, "chassis": None, "board": None, "model": None,
                           "result": row.result, "differences": []})
            continue
        if row.ok:
            result = "held"
        elif differs(row):
            result = "differs" if check_mode else after[place(row)]
        else:
            result = row.result
        if result not in ("held", "differs", "programmed"):
            failed.append(place(row))
        boards.append(board_result(row, result, row.details))
    return boards, failed, bool(differing)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            manifest=dict(type="path", required=True),
            only=dict(type="list", elements="str", default=[]),
            jobs=dict(type="int"),
        ),
        supports_check_mode=True,
    )
    if kelvo500 is None:
        module.fail_json(msg=missing_required_lib("kelvo500 (the package python3-kelvo500)"))
    params = module.params
    if params["jobs"] is not None and params["jobs"] < 1:
        module.fail_json(msg="jobs: %d is not a number of lines, allowed 1 or more" % params["jobs"])
    try:
        manifest = kelvo500.rack.Manifest.load(params["manifest"])
        boards, failed, changed = bring_to_manifest(manifest, params["only"], params["jobs"],
                                                    module.check_mode)
    except (ValueError, OSError, kelvo500.Error) as error:
        module.fail_json(msg=str(error))
    if failed:
        texts = ["%s: %s" % (b["line"] if b["chassis"] is None else "%s:%d:%d" % (b["line"], b["chassis"], b["board"]),
                             b["result"]) for b in boards
                 if b["result"] not in ("held", "differs", "programmed")]
        module.fail_json(msg="; ".join(texts), boards=boards, failed_boards=failed, changed=changed)
    module.exit_json(changed=changed, boards=boards, failed_boards=[])


if __name__ == "__main__":
    main()
