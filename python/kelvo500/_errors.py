"""The exceptions and the warning of kelvo500."""

from __future__ import annotations

from typing import Optional


class Error(Exception):
    """The base of kelvo500's own exceptions."""


class ChassisError(Error):
    """An operation on the chassis failed.

    ``status`` is the system's status code (0 is success, negative a failure: -43 no
    answer from the module, -54 and below an error answer of the chassis) and
    ``status_text`` its text, as the forms show it ("NO ANSWER FROM MODULE").
    ``channel`` names the channel of a failed automatic zero, else it is None.
    """

    def __init__(self, message: str, status: int, status_text: str,
                 channel: Optional[int] = None) -> None:
        super().__init__(message)
        self.status = status
        self.status_text = status_text
        self.channel = channel


class LineInUseError(Error, RuntimeError):
    """A line is open already in this process: the link has one port per process."""


class JournalError(Error, RuntimeError):
    """The line's journal is required and cannot be written: nothing was sent to the
    module."""


class CorrectionWarning(UserWarning):
    """A value of an opened file that the drivers cannot take, and what the load put in
    its place, as the forms would.

    ``field`` is the field's key ("gain"), ``channel`` its channel or None, ``found``
    the file's value and ``used`` the one the document now holds.
    """

    def __init__(self, message: str, field: str, channel: Optional[int], found: float,
                 used: float) -> None:
        super().__init__(message)
        self.field = field
        self.channel = channel
        self.found = found
        self.used = used
