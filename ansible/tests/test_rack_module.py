"""kelvora.qrv500.rack in ansible-playbook, on localhost against simulated lines."""

from __future__ import annotations

import json
import os
import subprocess
from pathlib import Path

import pytest

import kelvo500
from kelvo500 import Document
from kelvo500.testing import Simulator

PLAYBOOK = """
- hosts: localhost
  connection: local
  gather_facts: false
  tasks:
    - name: Bring the cell to its manifest
      environment: "{{ module_environment }}"
      kelvora.qrv500.rack:
        manifest: "{{ manifest }}"
      register: outcome
      ignore_errors: true
    - name: Keep the outcome for the test
      ansible.builtin.copy:
        content: "{{ outcome | to_json }}"
        dest: "{{ outcome_file }}"
      check_mode: false
"""


@pytest.fixture(autouse=True)
def own_state(tmp_path, monkeypatch):
    """The tool's journal and settings stay in the test's folder."""
    monkeypatch.setenv("XDG_STATE_HOME", str(tmp_path / "state"))
    monkeypatch.setenv("XDG_CONFIG_HOME", str(tmp_path / "config"))
    monkeypatch.delenv("KELVO500_JOURNAL", raising=False)


@pytest.fixture
def cell(tmp_path):
    """Two simulated lines and a manifest of three documents on them."""
    with Simulator(rack="0:0=521,0:1=531") as first, Simulator(rack="0:2=533") as second:
        documents = {"a.521": (521, 0), "b.531": (531, 1), "c.533": (533, 2)}
        for name, (model, board) in documents.items():
            document = Document.new(model, board=board)
            document.coupling = "AC"
            document.save(tmp_path / name)
        manifest = {"version": 1, "lines": [
            {"line": first.device, "chassis": [{"address": 0, "boards": [
                {"board": 0, "model": 521, "document": "a.521"},
                {"board": 1, "model": 531, "document": "b.531"}]}]},
            {"line": second.device, "chassis": [{"address": 0, "boards": [
                {"board": 2, "model": 533, "document": "c.533"}]}]}]}
        (tmp_path / "cell.json").write_text(json.dumps(manifest))
        yield tmp_path


def play(folder: Path, manifest: str = "cell.json", check: bool = False) -> dict:
    (folder / "play.yml").write_text(PLAYBOOK)
    outcome = folder / "outcome.json"
    # A sanitizer build's runtime goes to the module alone: Ansible's own processes
    # load libraries that it does not take to.
    module_environment = {"PYTHONPATH": os.environ["PYTHONPATH"],
                          "LD_PRELOAD": os.environ.get("LD_PRELOAD", "")}
    variables = {"manifest": str(folder / manifest), "outcome_file": str(outcome),
                 "module_environment": module_environment,
                 "ansible_python_interpreter": "/usr/bin/python3"}
    home = folder / "ansible-home"
    environment = dict(os.environ, ANSIBLE_HOME=str(home), ANSIBLE_LOCAL_TEMP=str(home / "tmp"),
                       ANSIBLE_NOCOLOR="1", ANSIBLE_RETRY_FILES_ENABLED="0")
    environment.pop("LD_PRELOAD", None)
    command = ["ansible-playbook", "-i", "localhost,", str(folder / "play.yml"),
               "--extra-vars", json.dumps(variables)] + (["--check"] if check else [])
    done = subprocess.run(command, env=environment, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
    return json.loads(outcome.read_text())


def results(outcome: dict):
    return [(board["board"], board["result"]) for board in outcome["boards"]]


def test_first_run_programs_second_changes_nothing(cell):
    first = play(cell)
    assert first["changed"] and not first.get("failed")
    assert results(first) == [(0, "programmed"), (1, "programmed"), (2, "programmed")]
    assert all(board["differences"] for board in first["boards"])
    second = play(cell)
    assert not second["changed"]
    assert results(second) == [(0, "held"), (1, "held"), (2, "held")]


def test_check_mode_reports_the_board_and_programs_nothing(cell):
    play(cell)
    changed = Document.open(cell / "b.531")
    changed.channels[2].gain = "200"
    changed.save(cell / "b.531")
    checked = play(cell, check=True)
    assert checked["changed"]
    assert results(checked) == [(0, "held"), (1, "differs"), (2, "held")]
    assert checked["boards"][1]["differences"] == ["channels[2].gain: file 200, module 1"]
    assert [row.ok for row in kelvo500.rack.verify(cell / "cell.json")] == [True, False, True]


def test_failing_board_fails_the_task_and_the_others_are_done(cell):
    data = json.loads((cell / "cell.json").read_text())
    data["lines"][1]["chassis"][0]["boards"].append({"board": 4, "model": 524, "document": "e.524"})
    Document.new(524, board=4).save(cell / "e.524")
    (cell / "broken.json").write_text(json.dumps(data))
    outcome = play(cell, manifest="broken.json")
    assert outcome["failed"]
    assert "OPERATION ERROR: No Board Detected in Specified Slot" in outcome["msg"]
    assert results(outcome)[:3] == [(0, "programmed"), (1, "programmed"), (2, "programmed")]
    assert outcome["failed_boards"] == [f"{data['lines'][1]['line']}:0:4"]


def test_ansible_doc_shows_the_module(tmp_path):
    environment = dict(os.environ, ANSIBLE_HOME=str(tmp_path), ANSIBLE_NOCOLOR="1", PAGER="cat")
    done = subprocess.run(["ansible-doc", "kelvora.qrv500.rack"], capture_output=True, text=True,
                          timeout=120, env=environment)
    assert done.returncode == 0, done.stderr
    for text in ("manifest", "check_mode", "python3-kelvo500", "differences"):
        assert text in done.stdout
