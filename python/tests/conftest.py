"""What the tests of kelvo500 share: the build's tool, and a clean environment."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path
from typing import List

import pytest


@pytest.fixture
def tool() -> "Tool":
    return Tool(Path(os.environ["QRV500_TOOL_DIR"]) / "qrv500")


class Tool:
    """qrv500 of the build, run as a script runs it."""

    def __init__(self, program: Path) -> None:
        self.program = program

    def run(self, *arguments: str, input: bytes = b"", check: bool = True) -> subprocess.CompletedProcess:
        done = subprocess.run([str(self.program), *arguments], input=input, capture_output=True,
                              timeout=120)
        if check and done.returncode != 0:
            raise AssertionError(f"qrv500 {' '.join(arguments)}: {done.stderr.decode()}")
        return done

    def output(self, *arguments: str, input: bytes = b"") -> bytes:
        return self.run(*arguments, input=input).stdout


@pytest.fixture(autouse=True)
def own_settings(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Path:
    """No test reads the user's settings or writes the user's journal, and none takes a
    port from the environment."""
    config = tmp_path / "config"
    config.mkdir()
    monkeypatch.setenv("XDG_CONFIG_HOME", str(config))
    monkeypatch.setenv("XDG_STATE_HOME", str(tmp_path / "state"))
    monkeypatch.delenv("KELVO500_JOURNAL", raising=False)
    for index in range(1, 5):
        monkeypatch.delenv(f"QRV500_COM{index}", raising=False)
    return config


