"""A simulated chassis for testing bench scripts without hardware.

::

    from kelvo500.testing import Simulator

    with Simulator(rack="0:0=521,0:2=531") as sim:
        with kelvo500.Line(device=sim.device) as line:
            ...

In pytest, the fixture ``kelvo500_simulator`` gives a running one (see
:mod:`kelvo500.pytest_plugin`).
"""

from __future__ import annotations

from typing import Any, List, Optional

from . import _core
from ._programs import find_program

PROGRAM = "qrv500-sim"


def simulator_program() -> str:
    """The qrv500-sim to start: ``$QRV500_SIM`` when set, else the one beside the
    package's own programs (the build's or the installed one), else the one on PATH."""
    return find_program(PROGRAM, "QRV500_SIM")


def simulator_arguments(rack: Optional[str] = None, **options: Any) -> List[str]:
    """The command line of qrv500-sim for the options: ``auto_zero="0:2:1=3"`` gives
    ``--auto-zero 0:2:1=3``, ``log=True`` gives ``--log``, a list repeats the
    option."""
    arguments: List[str] = []
    if rack is not None:
        arguments += ["--rack", rack]
    for name, value in options.items():
        option = "--" + name.replace("_", "-")
        for one in value if isinstance(value, (list, tuple)) else [value]:
            if one is True:
                arguments.append(option)
            elif one is not False and one is not None:
                arguments += [option, str(one)]
    return arguments


class Simulator:
    """qrv500-sim running as a child of this process, on a pseudo-terminal of its own.

    ``rack`` names its modules ("0:0=521,0:2=531"; the simulator's default rack without
    it); any other keyword is an option of ``qrv500-sim --help`` without its dashes
    (``latency=50``, ``auto_zero=["0:2:1=3/2"]``, ``drop_every=5``). The simulator
    starts with the ``with`` block (or :meth:`start`) and ends with it (or
    :meth:`stop`); it also ends when this process does.
    """

    def __init__(self, rack: Optional[str] = None, **options: Any) -> None:
        self.arguments = simulator_arguments(rack, **options)
        self._process: Optional[Any] = None

    def start(self) -> "Simulator":
        """Starts the simulator and waits until it serves its pty."""
        if self._process is None:
            self._process = _core._Simulator(simulator_program(), self.arguments)
        return self

    def stop(self) -> None:
        """Ends the simulator and waits for its end."""
        if self._process is not None:
            self._process.stop()
            self._process = None

    @property
    def device(self) -> str:
        """The pty on which the simulated chassis answers: ``Line(device=sim.device)``."""
        if self._process is None:
            raise RuntimeError("the simulator is not running")
        device: str = self._process.device
        return device

    def __enter__(self) -> "Simulator":
        return self.start()

    def __exit__(self, *exc: Any) -> None:
        self.stop()

    def __repr__(self) -> str:
        state = self.device if self._process is not None else "stopped"
        return f"<kelvo500.testing.Simulator {' '.join(self.arguments)} ({state})>"
