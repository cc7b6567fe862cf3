"""The journal of the Python module's operations: a record for each, written before the
call returns, and a warning, not a lost operation, when the journal cannot be written."""

from __future__ import annotations

import json
from pathlib import Path

import pytest

from kelvo500 import ChassisError, Document, JournalError, Line


def records(path: Path) -> list[dict]:
    lines = [json.loads(line) for line in path.read_text().splitlines()]
    return [line for line in lines if "record" in line]


@pytest.fixture
def journal(tmp_path, monkeypatch) -> Path:
    path = tmp_path / "journal.jsonl"
    monkeypatch.setenv("KELVO500_JOURNAL", str(path))
    return path


@pytest.fixture
def line(kelvo500_simulator, journal):
    with Line(device=kelvo500_simulator.device) as opened:
        yield opened


# The default rack: a 521 at 0, a 531 at 2.
def test_each_operation_leaves_its_record(line, journal):
    document = Document.new(521)
    document.coupling = "AC"
    line.program(document)
    line.read(521, board=0)
    assert line.verify(document) == []
    gage = Document.new(531, board=2)
    line.auto_zero(gage, channels=[1])
    line.auto_zero_reset(gage)
    made = records(journal)
    assert [r["operation"] for r in made] == ["program", "read", "verify", "autozero", "autozero-reset"]
    assert all(r["program"] == "python3-kelvo500" and r["status"] == 0 for r in made)
    assert made[0]["settings"]["coupling"] == "AC" and "settings_sha256" in made[0]
    assert made[1]["status_text"] == "MODULE READ SUCCESSFULLY"
    assert made[2]["differences"] == []
    assert made[3]["changed"] == {"auto_zero": [{"channel": 1, "status": 0}]}
    assert made[4]["board"] == 2 and made[4]["model"] == 531


def test_failed_operation_is_recorded_with_its_status(line, journal):
    with pytest.raises(ChassisError):
        line.program(Document.new(521, board=9))  # no board there
    (made,) = records(journal)
    assert made["board"] == 9 and made["status"] != 0 and made["status_text"]


def test_unwritable_journal_warns_and_the_module_is_programmed(line, journal):
    journal.write_text("")
    journal.chmod(0o440)
    document = Document.new(521)
    document.coupling = "AC"
    with pytest.warns(RuntimeWarning, match="read-only"):
        line.program(document)
    journal.chmod(0o640)
    assert line.verify(document) == []
    assert [r["operation"] for r in records(journal)] == ["verify"]


def test_journal_keyword_chooses_the_file_over_the_environment(kelvo500_simulator, journal, tmp_path):
    chosen = tmp_path / "chosen.jsonl"
    with Line(device=kelvo500_simulator.device, journal=chosen) as opened:
        assert opened.journal == str(chosen)
        opened.verify(Document.new(521))
    assert [r["operation"] for r in records(chosen)] == ["verify"]
    assert not journal.exists()


def test_empty_journal_keyword_records_nothing(kelvo500_simulator, journal):
    with Line(device=kelvo500_simulator.device, journal="") as opened:
        assert opened.journal is None
        opened.verify(Document.new(521))
    assert not journal.exists()


@pytest.mark.parametrize("chosen", ["", "read-only"])
def test_required_journal_that_cannot_be_written_refuses_the_open(kelvo500_simulator, tmp_path, chosen):
    if chosen:
        path = tmp_path / chosen
        path.write_text("")
        path.chmod(0o440)
        chosen = str(path)
    with pytest.raises(JournalError, match="nothing was sent"):
        Line(device=kelvo500_simulator.device, journal=chosen, journal_required=True)
    with Line(device=kelvo500_simulator.device, journal="") as opened:  # nothing was left open
        assert not opened.closed


def test_required_journal_lost_after_the_open_refuses_the_operation(kelvo500_simulator, journal):
    with Line(device=kelvo500_simulator.device, journal_required=True) as opened:
        held = opened.read(521).coupling
        document = Document.new(521)
        document.coupling = "DC" if held == "AC" else "AC"
        journal.chmod(0o440)
        with pytest.raises(JournalError, match="cannot be written"):
            opened.program(document)
        journal.chmod(0o640)
        assert opened.read(521).coupling == held  # the module was not touched
