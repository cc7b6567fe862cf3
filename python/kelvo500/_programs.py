"""Finding the programs that kelvo500 starts: the simulator and the tool."""

from __future__ import annotations

import os
import shutil

from . import _install


def find_program(name: str, variable: str) -> str:
    """``$variable`` when set, else ``name`` beside the package's own programs (the
    build's or the installed ones), else the one on PATH."""
    chosen = os.environ.get(variable)
    if chosen:
        return chosen
    beside = os.path.join(_install.BIN_DIR, name)
    if os.access(beside, os.X_OK):
        return beside
    found = shutil.which(name)
    if found is None:
        raise FileNotFoundError(f"{name} is neither in {_install.BIN_DIR} nor on PATH")
    return found
