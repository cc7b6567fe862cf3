"""Rack manifests and the rack commands against several simulated lines, with the
results that qrv500 rack --json gives."""

from __future__ import annotations

import json
from pathlib import Path

import pytest

import kelvo500
from kelvo500 import Document
from kelvo500.rack import Manifest, Row
from kelvo500.testing import Simulator


@pytest.fixture
def lines():
    with Simulator(rack="0:0=521,0:1=531") as first, Simulator(rack="0:0=533,1:3=529") as second:
        yield first.device, second.device


def write_cell(folder: Path, lines, missing_board: bool = False) -> Path:
    """A two-line cell with a document per board; optionally a board that no chassis has."""
    (folder / "cell").mkdir(exist_ok=True)
    documents = {"a.521": (521, 0, 0), "b.531": (531, 0, 1), "c.533": (533, 0, 0), "d.529": (529, 1, 3)}
    for name, (model, chassis, board) in documents.items():
        document = Document.new(model, chassis, board)
        document.coupling = "AC"
        document.save(folder / "cell" / name)
    first_boards = [{"board": 0, "model": 521, "document": "cell/a.521"},
                    {"board": 1, "model": 531, "document": "cell/b.531"}]
    if missing_board:
        first_boards.append({"board": 5, "model": 524, "document": "cell/e.524"})
        Document.new(524, 0, 5).save(folder / "cell" / "e.524")
    manifest = {"version": 1, "lines": [
        {"line": lines[0], "chassis": [{"address": 0, "boards": first_boards}]},
        {"line": lines[1], "chassis": [
            {"address": 0, "boards": [{"board": 0, "model": 533, "document": "cell/c.533"}]},
            {"address": 1, "boards": [{"board": 3, "model": 529, "document": "cell/d.529"}]}]}]}
    path = folder / "cell.json"
    path.write_text(json.dumps(manifest))
    return path


def tool_rows(tool, *arguments: str):
    done = tool.run("rack", *arguments, "--json", check=False)
    return [Row(**row) for row in json.loads(done.stdout)]


def places(rows):
    return [(row.line, row.chassis, row.board, row.ok) for row in rows]


def test_manifest_loads_as_the_tool_reads_it(lines, tmp_path):
    manifest = Manifest.load(write_cell(tmp_path, lines))
    assert [line.line for line in manifest.lines] == list(lines)
    assert [(c.address, [b.board for b in c.boards]) for c in manifest.lines[1].chassis] == [(0, [0]), (1, [3])]
    board = manifest.lines[0].chassis[0].boards[1]
    assert (board.model, board.document) == (531, tmp_path / "cell" / "b.531")


@pytest.mark.parametrize("change, place", [
    (lambda m: m.update(colour="red"), "colour"),
    (lambda m: m["lines"][0]["chassis"][0]["boards"][0].update(model=522), "lines[0].chassis[0].boards[0].model"),
    (lambda m: m["lines"][1]["chassis"][0]["boards"].append({"board": 0, "model": 533}),
     "lines[1].chassis[0].boards[1]"),
    (lambda m: m["lines"][0]["chassis"][0]["boards"][0].update(document="cell/b.531"),
     "lines[0].chassis[0].boards[0].document"),
])
def test_manifest_faults_name_their_place(lines, tmp_path, change, place):
    path = write_cell(tmp_path, lines)
    data = json.loads(path.read_text())
    change(data)
    path.write_text(json.dumps(data))
    with pytest.raises(ValueError) as raised:
        Manifest.load(path)
    assert str(raised.value).startswith(f"{path}: {place}")


def test_program_then_verify_gives_the_tools_rows(lines, tmp_path, tool):
    path = write_cell(tmp_path, lines)
    manifest = Manifest.load(path)
    before = kelvo500.rack.verify(manifest)
    assert before == tool_rows(tool, "verify", str(path))
    assert not any(row.ok for row in before) and all(row.details for row in before)
    programmed = kelvo500.rack.program(manifest, jobs=1)
    assert places(programmed) == [(lines[0], 0, 0, True), (lines[0], 0, 1, True),
                                  (lines[1], 0, 0, True), (lines[1], 1, 3, True)]
    assert kelvo500.rack.verify(path) == tool_rows(tool, "verify", str(path))
    assert all(row.ok and not row.details for row in kelvo500.rack.verify(manifest))


def test_a_failing_board_leaves_the_others_done(lines, tmp_path):
    rows = kelvo500.rack.program(Manifest.load(write_cell(tmp_path, lines, missing_board=True)))
    failed = [row for row in rows if not row.ok]
    assert [(row.board, row.result) for row in failed] == [
        (5, "OPERATION ERROR: No Board Detected in Specified Slot")]
    assert len([row for row in rows if row.ok]) == 4


def test_only_works_on_the_named_boards(lines, tmp_path):
    manifest = Manifest.load(write_cell(tmp_path, lines))
    rows = kelvo500.rack.program(manifest, only=[f"{lines[1]}:1", f"{lines[0]}:0:1"])
    assert places(rows) == [(lines[0], 0, 1, True), (lines[1], 1, 3, True)]
    assert [row.ok for row in kelvo500.rack.verify(manifest)] == [False, True, False, True]
    with pytest.raises(ValueError, match="/dev/none"):
        kelvo500.rack.verify(manifest, only="/dev/none")


def test_read_writes_the_documents_and_their_manifest(lines, tmp_path):
    manifest = Manifest.load(write_cell(tmp_path, lines))
    kelvo500.rack.program(manifest)
    steps = []
    rows = kelvo500.rack.read(manifest, tmp_path / "backup", progress=steps.append)
    assert all(row.ok for row in rows) and steps
    backup = Manifest.load(tmp_path / "backup" / "manifest.json")
    for (_, _, board), (_, _, read) in zip(manifest.boards(), backup.boards()):
        assert Document.open(read.document).coupling == "AC" == Document.open(board.document).coupling


def test_scan_lists_each_chassis_beside_the_manifest(lines, tmp_path):
    rows = kelvo500.rack.scan(Manifest.load(write_cell(tmp_path, lines)))
    assert [(row.line, row.chassis, row.board, row.model, row.result) for row in rows] == [
        (lines[0], 0, 0, 521, "as listed"), (lines[0], 0, 1, 531, "as listed"),
        (lines[1], 0, 0, 533, "as listed"), (lines[1], 1, 3, 529, "as listed")]
