"""The simulated chassis for users' tests: the context manager and the pytest plugin."""

from __future__ import annotations

import os

import pytest

import kelvo500
from kelvo500.testing import Simulator, simulator_arguments


@pytest.mark.parametrize("options, arguments", [
    ({}, []),
    ({"rack": "0:0=531"}, ["--rack", "0:0=531"]),
    ({"latency": 5, "log": True, "watch_stdin": False}, ["--latency", "5", "--log"]),
    ({"auto_zero": ["0:2:1=3", "0:2:2=1/4"]}, ["--auto-zero", "0:2:1=3", "--auto-zero", "0:2:2=1/4"]),
])
def test_options_become_the_simulators_command_line(options, arguments):
    assert simulator_arguments(**options) == arguments


def test_simulator_serves_its_rack_while_running():
    simulator = Simulator(rack="0:5=534")
    with simulator:
        device = simulator.device
        assert os.path.exists(device)
        with kelvo500.Line(device=device) as line:
            assert [b.model for b in line.scan(last_board=5)][4:] == [None, 534]
    assert not os.path.exists(device)
    with pytest.raises(RuntimeError, match="not running"):
        simulator.device


@pytest.mark.parametrize("options, message", [
    ({"rack": "0:0=999"}, "ended before naming its pty"),
    ({"latency": "soon"}, "ended before naming its pty"),
])
def test_simulator_that_refuses_its_options_raises(options, message):
    with pytest.raises(RuntimeError, match=message):
        Simulator(**options).start()


def test_simulator_program_can_be_chosen(monkeypatch, tmp_path):
    monkeypatch.setenv("QRV500_SIM", str(tmp_path / "no-such-sim"))
    with pytest.raises(RuntimeError, match="no-such-sim"):
        Simulator().start()


# The plugin comes through its entry point: nothing here imports it.
@pytest.mark.kelvo500_simulator(rack="0:1=529")
def test_fixture_takes_the_markers_rack(kelvo500_simulator):
    with kelvo500.Line(device=kelvo500_simulator.device) as line:
        assert line.read(529, board=1).model == 529


def test_fixture_has_the_default_rack(kelvo500_simulator):
    with kelvo500.Line(device=kelvo500_simulator.device) as line:
        assert [b.model for b in line.scan(last_board=3)] == [521, 524, 531, 533]
