"""The line against simulated chassis: the module operations, their failures, the one
open line, the GIL and Ctrl-C."""

from __future__ import annotations

import os
import signal
import socket
import threading
import time

import pytest

import kelvo500
from kelvo500 import ChassisError, Document, Line
from kelvo500.testing import Simulator

NO_BOARD = -87


@pytest.fixture
def line(kelvo500_simulator):
    with Line(device=kelvo500_simulator.device) as opened:
        yield opened


def edited(model: int, board: int) -> Document:
    document = Document.new(model, board=board)
    document.coupling = "AC"
    document.channels[-1].gain = "50"
    return document


# The default rack: a 521 at 0, a 524 at 1, a 531 at 2, a 533 at 3.
@pytest.mark.parametrize("model, board", [(521, 0), (524, 1), (531, 2), (533, 3)])
def test_programmed_document_verifies_and_reads_back(line, model, board):
    document = edited(model, board)
    assert line.verify(document) != []
    line.program(document)
    assert line.verify(document) == []
    read = line.read(model, board=board)
    assert read.board == board
    assert read.coupling == "AC" and read.channels[-1].gain == "50"


def test_verify_names_field_channel_and_both_values(line):
    line.program(Document.new(521))
    document = edited(521, 0)
    last = len(document.channels) - 1
    assert sorted(line.verify(document)) == [
        kelvo500.Difference("coupling", None, "AC", "DC", "coupling"),
        kelvo500.Difference("gain", last, "50", "1", f"channels[{last}].gain"),
    ]


def test_scan_gives_each_board(line):
    boards = line.scan(last_board=4)
    assert [(b.board, b.model) for b in boards] == [(0, 521), (1, 524), (2, 531), (3, 533), (4, None)]
    assert boards[0].status == 0 and boards[0].status_text == "MODULE READ SUCCESSFULLY"
    assert boards[4].status == NO_BOARD
    assert boards[4].status_text == "OPERATION ERROR: No Board Detected in Specified Slot"


# The chassis's refusals, with the status and the system's text.
@pytest.mark.parametrize("operation, model, board, status, text", [
    ("program", 521, 9, NO_BOARD, "OPERATION ERROR: No Board Detected in Specified Slot"),
    ("verify", 531, 9, NO_BOARD, "OPERATION ERROR: No Board Detected in Specified Slot"),
    ("program", 521, 2, -88, "OPERATION ERROR: Board Type Mismatch"),
    ("read", 533, 0, -88, "OPERATION ERROR: Board Type Mismatch"),
])
def test_refusal_raises_chassis_error_with_status_text(line, operation, model, board, status, text):
    document = Document.new(model, board=board)
    with pytest.raises(ChassisError) as raised:
        if operation == "read":
            line.read(model, board=board)
        else:
            getattr(line, operation)(document)
    assert (raised.value.status, raised.value.status_text) == (status, text)
    assert str(raised.value).startswith(text)
    line.program(Document.new(521))  # the line goes on


@pytest.mark.kelvo500_simulator(rack="0:2=531", auto_zero=["0:2:1=3/1"])
def test_auto_zero_reports_each_channel_and_the_failing_one(line):
    document = Document.new(531, board=2)
    steps = []
    with pytest.raises(ChassisError) as raised:
        line.auto_zero(document, channels=[0, 1, 3], progress=steps.append)
    failed = raised.value
    assert failed.channel == 1 and failed.status == -52
    assert [(s.channel, s.status) for s in steps] == [(0, None), (0, 0), (1, None), (1, -52)]
    assert steps[0].text == "Automatic Zero Calibration Channel 0 in progress"
    assert steps[1].text == "Automatic Zero Calibration Complete"
    assert steps[3].text == failed.status_text == "AUTOMATIC ZERO CALIBRATION ERROR: Macro Zero Abort"
    assert line.auto_zero_reset(document) == "Automatic Zero All Channels Reset Complete"


@pytest.mark.kelvo500_simulator(rack="0:2=531")
def test_auto_zero_takes_the_documents_channels(line):
    document = Document.new(531, board=2)
    with pytest.raises(ValueError, match="none to calibrate"):
        line.auto_zero(document)
    document.channels[3].auto_zero = "On"
    assert line.auto_zero(document) == [kelvo500.AutoZeroStep(3, 0, "Automatic Zero Calibration Complete")]
    with pytest.raises(ValueError, match="strain gage"):
        line.auto_zero(Document.new(521), channels=[0])


def test_one_line_open_per_process(kelvo500_simulator):
    with Line(device=kelvo500_simulator.device) as first:
        with pytest.raises(kelvo500.LineInUseError, match=f"COM1 \\(index 0\\): {first.device}"):
            Line(device=kelvo500_simulator.device)
        assert kelvo500.open_line() == f"COM1 (index 0): {first.device}"
    assert kelvo500.open_line() is None
    with Line(device=kelvo500_simulator.device) as second:
        assert second.scan(last_board=0)[0].model == 521


def test_failed_open_raises_with_the_ports_reason(tmp_path):
    with pytest.raises(ChassisError) as raised:
        Line(port="COM3", device=str(tmp_path / "ttyUSB9"))
    assert raised.value.status == -14
    assert str(tmp_path / "ttyUSB9") in str(raised.value)
    assert kelvo500.open_line() is None


IAC, SB, SE, DO, COM_PORT = 255, 250, 240, 253, 44


def answer(command: int, value: bytes) -> bytes:
    return bytes([IAC, SB, COM_PORT, command + 100]) + value + bytes([IAC, SE])


def far_end_at_300_baud(listener: socket.socket) -> None:
    # Asks for the COM port option, then confirms each setting, but 300 baud.
    client, _ = listener.accept()
    with client:
        client.sendall(bytes([IAC, DO, COM_PORT]))
        seen = b""
        while bytes([IAC, SB, COM_PORT, 5]) not in seen:
            more = client.recv(256)
            if not more:
                return
            seen += more
        client.sendall(answer(1, (300).to_bytes(4, "big")) + answer(2, b"\x08") + answer(3, b"\x01")
                       + answer(4, b"\x01") + answer(5, b"\x01"))
        client.recv(256)  # until the client closes


def test_failed_open_names_what_the_far_end_set():
    with socket.create_server(("127.0.0.1", 0)) as listener:
        peer = threading.Thread(target=far_end_at_300_baud, args=(listener,))
        peer.start()
        with pytest.raises(ChassisError, match="the far end set its line to 300 baud instead of 9600 baud"):
            Line(device=f"rfc2217://127.0.0.1:{listener.getsockname()[1]}", journal="")
        peer.join()


def write_settings(config, text: str) -> None:
    folder = config / "Quillfern Technologies"
    folder.mkdir()
    (folder / "Kelvora QRV-500.conf").write_text(text)


# The tool's order: device, QRV500_COM<n>, kelvo500's mapping, the default; the port of
# the settings without port and device.
@pytest.mark.parametrize("port, variable, settings, expected_port, source", [
    ("COM2", "QRV500_COM2", "[Comm]\nCOM2=/dev/null-mapped\n", "COM2", "QRV500_COM2"),
    (1, None, "[Comm]\nCOM2=SIM\n", "COM2", "kelvo500's settings"),
    (None, None, "[Comm]\nPort=3\nCOM4=SIM\n", "COM4", "kelvo500's settings"),
    ("com3", "QRV500_COM3", "", "COM3", "QRV500_COM3"),
])
def test_port_and_device_are_chosen_as_the_tool_chooses(kelvo500_simulator, own_settings, monkeypatch,
                                                         port, variable, settings, expected_port, source):
    device = kelvo500_simulator.device
    if variable:
        monkeypatch.setenv(variable, device)
    write_settings(own_settings, settings.replace("SIM", device))
    with Line(port=port) as opened:
        assert (opened.port, opened.device, opened.source) == (expected_port, device, source)


@pytest.mark.parametrize("port", ["COM5", 4, -1, "1", True])
def test_unknown_port_is_refused(port):
    with pytest.raises(ValueError, match="COM1"):
        Line(port=port)


# Answer 40 of the simulator comes after the time-out: a 521's program takes 30, so the
# second one loses its tenth answer, which comes while the verify would start.
@pytest.mark.kelvo500_simulator(late_every=40)
def test_line_is_back_in_step_after_a_lost_answer(line):
    document = edited(521, 0)
    line.program(document)
    with pytest.raises(ChassisError) as raised:
        line.program(document)
    assert raised.value.status == -43
    assert line.verify(document) == []


# 30 transactions of at least 20 ms each.
@pytest.mark.kelvo500_simulator(latency=20)
def test_other_threads_run_while_a_module_is_programmed(line):
    ticks = []
    span = {}

    def program():
        span["start"] = time.monotonic()
        line.program(edited(521, 0))
        span["end"] = time.monotonic()

    worker = threading.Thread(target=program)
    worker.start()
    while worker.is_alive():
        ticks.append(time.monotonic())
    worker.join()
    assert span["end"] - span["start"] > 0.4
    # The GIL held through the call would leave no tick inside it.
    assert any(span["start"] + 0.1 < tick < span["end"] - 0.1 for tick in ticks)


# Each answer 100 ms late: the whole program would take three seconds.
@pytest.mark.kelvo500_simulator(latency=100)
def test_ctrl_c_stops_a_program_and_leaves_the_line_usable(line):
    document = edited(521, 0)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            line.program(document)
    finally:
        timer.cancel()
    # The program ended long before the last channel; the line still answers.
    left = {(d.field, d.channel) for d in line.verify(document)}
    assert ("gain", 7) in left and ("filter_type", 7) in left


def repoint(link, device: str) -> None:
    # As a udev name follows whichever adapter is plugged in.
    swapped = link.with_name(link.name + ".new")
    swapped.symlink_to(device)
    os.replace(swapped, link)


# The old device goes while the line is idle; the first operation finds it gone.
@pytest.mark.parametrize("operation", ["program", "read", "verify", "auto_zero_reset"])
def test_operation_on_a_swapped_device_runs_again_on_the_new_one(tmp_path, operation):
    link = tmp_path / "ttyChassis"
    first = Simulator().start()
    repoint(link, first.device)
    with Line(device=str(link), journal="") as line, Simulator() as second:
        assert line.verify(Document.new(521)) is not None  # the line works
        repoint(link, second.device)
        first.stop()
        document = edited(521, 0)
        run = {
            "program": lambda: line.program(document),
            "read": lambda: line.read(521),
            "verify": lambda: line.verify(document),
            "auto_zero_reset": lambda: line.auto_zero_reset(Document.new(531, board=2)),
        }[operation]
        run()
        if operation == "program":
            assert line.verify(document) == []


def test_automatic_zero_on_a_swapped_device_is_not_started_over(tmp_path):
    link = tmp_path / "ttyChassis"
    first = Simulator().start()
    repoint(link, first.device)
    with Line(device=str(link), journal="") as line, Simulator() as second:
        line.auto_zero_reset(Document.new(531, board=2))
        repoint(link, second.device)
        first.stop()
        with pytest.raises(ChassisError, match="has gone"):
            line.auto_zero(Document.new(531, board=2), channels=[0])
        line.auto_zero(Document.new(531, board=2), channels=[0])  # the line is back


def test_device_that_stays_gone_is_told_and_the_line_opens_when_it_is_back(tmp_path):
    link = tmp_path / "ttyChassis"
    first = Simulator().start()
    repoint(link, first.device)
    with Line(device=str(link), journal="") as line:
        line.verify(Document.new(521))
        first.stop()
        link.unlink()  # as udev takes the name away; the pty's number may soon be another's
        with pytest.raises(ChassisError, match="has gone"):
            line.program(Document.new(521))
        with Simulator() as second:
            repoint(link, second.device)
            assert line.verify(Document.new(521)) is not None
