"""pytest plugin of kelvo500, loaded by its entry point: the fixture
``kelvo500_simulator``, a running :class:`kelvo500.testing.Simulator` with its default
rack, for the test that asks for it::

    def test_bench(kelvo500_simulator):
        with kelvo500.Line(device=kelvo500_simulator.device) as line:
            assert line.scan()[0].model == 521

Mark a test ``@pytest.mark.kelvo500_simulator(rack="0:0=531", latency=20)`` to give its
simulator a rack and options of its own.
"""

from __future__ import annotations

from typing import Any, Iterator

import pytest

from .testing import Simulator


def pytest_configure(config: Any) -> None:
    config.addinivalue_line(
        "markers", "kelvo500_simulator(rack=None, **options): the rack and options of the "
        "test's kelvo500_simulator")


@pytest.fixture
def kelvo500_simulator(request: Any) -> Iterator[Simulator]:
    """A simulated chassis for the test, ended after it."""
    marker = request.node.get_closest_marker("kelvo500_simulator")
    options = dict(marker.kwargs) if marker else {}
    with Simulator(**options) as simulator:
        yield simulator
