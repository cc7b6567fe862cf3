"""The line to a chassis: the one open port of the process, and the module operations.

Every call that talks to the chassis releases the GIL while it waits, so a script's
other threads go on, and takes Ctrl-C: the module's current driver call ends (within a
transaction's time-out), nothing more is sent, KeyboardInterrupt is raised and the line
stays open and usable.
"""

from __future__ import annotations

import atexit
import os
import re
import weakref
from typing import Any, Callable, List, NamedTuple, Optional, Sequence, Union

from . import _core
from ._document import Document, StrainGageDocument

# The highest board number a scan asks by default.
HIGHEST_BOARD = 15


class Board(NamedTuple):
    """What a scan found at one board number."""

    chassis: int
    board: int
    model: Optional[int]
    """The model that answered; None when none did."""
    model_name: Optional[str]
    status: int
    """0 when a module answered; -87 for an empty slot; else why not."""
    status_text: str


class Difference(NamedTuple):
    """A field in which the module differs from the document."""

    field: str
    """The field's key: "gain"."""
    channel: Optional[int]
    """Its channel, None for a field of the whole module."""
    expected: str
    """The document's value, in the forms' words."""
    found: str
    """The module's value."""
    path: str
    """How reports name the field: "channels[3].gain"."""


class AutoZeroStep(NamedTuple):
    """The state of one channel's automatic zero: while it runs, ``status`` is None and
    ``text`` "AUTO ZERO IN PROGRESS CHANNEL n"; at its end, its status and text."""

    channel: int
    status: Optional[int]
    text: str


_PATH = re.compile(r"channels\[(\d+)\]\.(.+)")


def _difference(path: str, expected: str, found: str) -> Difference:
    match = _PATH.fullmatch(path)
    if match:
        return Difference(match.group(2), int(match.group(1)), expected, found, path)
    return Difference(path, None, expected, found, path)


_PORT_NAME = re.compile(r"COM([1-4])", re.IGNORECASE)
_PORTS = 4


def _port_index(port: Union[int, str, None]) -> Optional[int]:
    if port is None:
        return None
    if isinstance(port, str):
        match = _PORT_NAME.fullmatch(port.strip())
        if match:
            return int(match.group(1)) - 1
    elif isinstance(port, int) and not isinstance(port, bool) and 0 <= port < _PORTS:
        return port
    raise ValueError(f"port: {port!r} is not a port, allowed \"COM1\" to \"COM4\" or their indexes 0 to 3")


_open_lines: "weakref.WeakSet[Line]" = weakref.WeakSet()


@atexit.register
def _close_open_lines() -> None:
    for line in list(_open_lines):
        line.close()


class Line:
    """The serial or network line to a chassis, open until :meth:`close` or the end of
    the ``with`` block::

        with kelvo500.Line(port="COM1") as line:
            line.program(document)

    ``port`` is "COM1" to "COM4" or the index 0 to 3; ``device`` a local device
    ("/dev/ttyUSB0"), ``tcp://HOST:PORT`` or ``rfc2217://HOST:PORT``. Without
    ``device``, the port's device is found as ``qrv500`` finds it: ``QRV500_COM<n>``,
    else the device that kelvo500 maps the port to in its settings, else
    /dev/ttyS<n-1>; without either, the port that kelvo500 keeps in its settings, else
    COM1. ``source`` tells which.

    The link has one port per process: opening a second line while one is open raises
    :class:`LineInUseError`. A failed open raises :class:`ChassisError` with the
    port's reason. An operation that finds the line gone (the device pulled or swapped)
    opens it again and runs once more from its start before the loss is raised; an
    automatic zero is not started over, as a calibration may still run on the module.

    Each operation on a module is recorded in ``journal``, the file that ``qrv500
    --journal`` would name; without it, the one ``KELVO500_JOURNAL`` names, else the
    user's own under the XDG state folder. ``journal=""`` records nothing. A journal
    that cannot be written is a ``RuntimeWarning`` after the operation, unless
    ``journal_required`` is true: then the open, and each operation, raises
    :class:`JournalError` before anything is sent.
    """

    def __init__(self, port: Union[int, str, None] = None, device: Optional[str] = None, *,
                 journal: Union[str, "os.PathLike[str]", None] = None,
                 journal_required: bool = False) -> None:
        chosen = None if journal is None else os.fspath(journal)
        self._line = _core._Line(_port_index(port), device, chosen, journal_required)
        _open_lines.add(self)

    def close(self) -> None:
        """Closes the line; closing it again does nothing."""
        self._line.close()
        _open_lines.discard(self)

    def __enter__(self) -> "Line":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    @property
    def closed(self) -> bool:
        """True once the line is closed."""
        closed: bool = self._line.closed
        return closed

    @property
    def port(self) -> str:
        """The port's name, "COM1" to "COM4"."""
        return f"COM{self._line.port + 1}"

    @property
    def device(self) -> str:
        """The device or network line the port opened."""
        device: str = self._line.device
        return device

    @property
    def source(self) -> str:
        """Where the device came from: "device" (the argument), "QRV500_COM1",
        "kelvo500's settings" or "the default"."""
        source: str = self._line.source
        return "device" if source == "--device" else source

    @property
    def journal(self) -> Optional[str]:
        """The journal file the operations are recorded in; None when none is."""
        journal: Optional[str] = self._line.journal
        return journal

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<kelvo500.Line {self.port}: {self.device} ({self.source}), {state}>"

    def scan(self, chassis: int = 0, first_board: int = 0,
             last_board: int = HIGHEST_BOARD) -> List[Board]:
        """Asks each board number of a chassis which model it holds, as ``qrv500 scan``
        does. Raises :class:`ChassisError` when a board gave no proper answer twice."""
        return [Board(*found) for found in self._line.scan(chassis, first_board, last_board)]

    def program(self, document: Document) -> None:
        """Sends the whole document to the module it addresses, in the forms' order.
        Raises :class:`ChassisError` at the first call that fails; what was sent stays
        in the module."""
        self._line.program(document._core)

    def read(self, model: int, chassis: int = 0, board: int = 0) -> Document:
        """A new document holding what the module of ``model`` at ``chassis`` and
        ``board`` reports."""
        document = Document.new(model, chassis, board)
        self._line.read(document._core)
        return document

    def verify(self, document: Document) -> List[Difference]:
        """Reads the module the document addresses and gives every field in which it
        differs from the document, as ``qrv500 verify`` lists them; empty when the
        module holds the document."""
        return [_difference(*found) for found in self._line.verify(document._core)]

    def auto_zero(self, document: StrainGageDocument, channels: Optional[Sequence[int]] = None,
                  progress: Optional[Callable[[AutoZeroStep], Any]] = None) -> List[AutoZeroStep]:
        """Runs the automatic zero calibration of ``channels`` in order (default: the
        channels whose ``auto_zero`` the document sets), on the strain gage module the
        document addresses. ``progress`` is called in the calling thread with each
        channel's :class:`AutoZeroStep` as it starts and as it ends. Gives each
        channel's end; raises :class:`ChassisError` (with ``channel``) at the first
        that fails."""
        def report(channel: int, status: Optional[int], text: str) -> None:
            if progress is not None:
                progress(AutoZeroStep(channel, status, text))

        chosen = None if channels is None else list(channels)
        return [AutoZeroStep(*step) for step in self._line.auto_zero(document._core, chosen, report)]

    def auto_zero_reset(self, document: StrainGageDocument) -> str:
        """Resets the automatic zero of every channel of the module; gives the
        completion text."""
        text: str = self._line.auto_zero_reset(document._core)
        return text


def open_line() -> Optional[str]:
    """The line open in this process ("COM1 (index 0): /dev/ttyUSB0"), or None."""
    name: Optional[str] = _core.open_line()
    return name
