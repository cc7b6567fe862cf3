"""Kelvo500 for Python: the documents, the line and the rack of a QRV-500 chassis.

- :class:`Document`: one module's settings (``Document.new(521)``,
  ``Document.open("rig.521")``), each setting an attribute in the forms' words.
- :class:`Line`: the line to a chassis, to program, read, verify, scan and zero
  modules.
- :mod:`kelvo500.rack`: the manifests of a test cell, worked line by line as
  ``qrv500 rack`` works them.
- :mod:`kelvo500.testing`: a simulated chassis, and the pytest fixture
  ``kelvo500_simulator``.
"""

from ._document import (MODELS, Channel, Channels, Document, FilterChannel, FilterDocument,
                        StrainGageChannel, StrainGageDocument)
from ._errors import ChassisError, CorrectionWarning, Error, JournalError, LineInUseError
from ._line import AutoZeroStep, Board, Difference, Line, open_line
from . import rack  # noqa: E402  (kelvo500.rack after import kelvo500)

__all__ = [
    "MODELS", "AutoZeroStep", "Board", "Channel", "Channels", "ChassisError", "CorrectionWarning",
    "Difference", "Document", "Error", "FilterChannel", "FilterDocument", "Line",
    "JournalError", "LineInUseError", "StrainGageChannel", "StrainGageDocument", "open_line",
]

# Shown where users meet them (help, tracebacks) by the name they import them by.
for _name in __all__:
    _public = globals()[_name]
    if isinstance(_public, type):
        _public.__module__ = __name__
del _name, _public
