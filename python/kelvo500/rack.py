"""Test cells: the manifests of ``qrv500 rack``, and its commands from Python.

A manifest names the lines of a cell and, for each chassis on a line, the model each
board holds and the document it is to be programmed with. :func:`program`,
:func:`verify`, :func:`scan` and :func:`read` work it as ``qrv500 rack`` does, each
line in a process of its own, and give the rows that ``qrv500 rack ... --json``
prints, as :class:`Row` objects::

    manifest = kelvo500.rack.Manifest.load("cell.json")
    for row in kelvo500.rack.verify(manifest):
        print(row.line, row.board, row.result, row.details)
"""

from __future__ import annotations

import json
import os
import signal
import subprocess
import threading
from pathlib import Path
from typing import Callable, Iterable, List, NamedTuple, Optional, Tuple, Union

from . import _core
from ._programs import find_program
from ._errors import Error

PathLike = Union[str, "os.PathLike[str]"]
PROGRAM = "qrv500"


class ManifestBoard(NamedTuple):
    board: int
    model: int
    document: Optional[Path]
    """The document's file, relative paths taken from the manifest's folder; None for
    a board listed by its model only."""


class ManifestChassis(NamedTuple):
    address: int
    boards: List[ManifestBoard]


class ManifestLine(NamedTuple):
    line: str
    """A local device, ``tcp://HOST:PORT`` or ``rfc2217://HOST:PORT``."""
    chassis: List[ManifestChassis]


class Manifest:
    """A test cell's manifest, read as strictly as the tool reads it."""

    def __init__(self, path: Path, lines: List[ManifestLine]) -> None:
        self.path = path
        self.lines = lines

    @classmethod
    def load(cls, path: PathLike) -> "Manifest":
        """Reads the manifest at ``path``. Raises ValueError naming the place of the
        first fault ("cell.json: lines[1].chassis[0].boards[0].model: ..."), OSError
        when it cannot be read."""
        path = Path(path)
        text = path.read_text(encoding="utf-8")
        try:
            data = json.loads(_core.parse_manifest(text))
        except ValueError as error:
            raise ValueError(f"{path}: {error}") from None
        folder = path.resolve().parent
        lines = [
            ManifestLine(line["line"], [
                ManifestChassis(chassis["address"], [
                    ManifestBoard(board["board"], board["model"],
                                  folder / board["document"] if "document" in board else None)
                    for board in chassis["boards"]])
                for chassis in line["chassis"]])
            for line in data["lines"]]
        return cls(path, lines)

    def boards(self) -> List[Tuple[str, int, ManifestBoard]]:
        """(line, chassis address, board entry) for every listed board, in order."""
        return [(line.line, chassis.address, board)
                for line in self.lines for chassis in line.chassis for board in chassis.boards]

    def __repr__(self) -> str:
        return f"<kelvo500.rack.Manifest {self.path}: {len(self.lines)} lines>"


class Row(NamedTuple):
    """One module's result (or a line's, where ``chassis`` is None), as
    ``qrv500 rack ... --json`` gives it."""

    line: str
    chassis: Optional[int]
    board: Optional[int]
    model: Optional[int]
    """The listed model, or what a scan found; None where none answered."""
    ok: bool
    result: str
    """The result's text: the status text, "the module matches ...", "as listed"."""
    details: List[str]
    """verify: each differing field, "channels[2].gain: file 50, module 1"."""


def tool_program() -> str:
    """The qrv500 that works the lines: ``$QRV500_TOOL`` when set, else the one beside
    the package's own programs, else the one on PATH."""
    return find_program(PROGRAM, "QRV500_TOOL")


Only = Union[str, Iterable[str], None]
Progress = Optional[Callable[[str], object]]


def _manifest_path(manifest: Union[Manifest, PathLike]) -> str:
    return os.fspath(manifest.path if isinstance(manifest, Manifest) else manifest)


def _run(command: str, manifest: Union[Manifest, PathLike], jobs: Optional[int], only: Only,
         progress: Progress, extra: List[str]) -> List[Row]:
    arguments = [tool_program(), "rack", command, _manifest_path(manifest), "--json", *extra]
    if jobs is not None:
        arguments += ["--jobs", str(jobs)]
    for one in [only] if isinstance(only, str) else (only or []):
        arguments += ["--only", one]
    with subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True) as process:
        out: List[str] = []
        reader = threading.Thread(target=lambda: out.append(process.stdout.read()))  # type: ignore[union-attr]
        reader.start()
        said: List[str] = []
        try:
            for text in process.stderr:  # type: ignore[union-attr]
                said.append(text.rstrip("\n"))
                if progress is not None:
                    progress(said[-1])
            process.wait()
        except BaseException:
            # As Ctrl-C at the tool: every line ends, and it reports what was done.
            process.send_signal(signal.SIGINT)
            process.wait()
            raise
        finally:
            reader.join()
    printed = "".join(out)
    if process.returncode == 2 or (process.returncode != 0 and not printed.strip()):
        message = said[-1] if said else f"qrv500 rack {command} ended with {process.returncode}"
        if process.returncode == 2:
            raise ValueError(message)
        raise Error(message)
    return [Row(r["line"], r["chassis"], r["board"], r["model"], r["ok"], r["result"], r["details"])
            for r in json.loads(printed)]


def program(manifest: Union[Manifest, PathLike], jobs: Optional[int] = None, only: Only = None,
            progress: Progress = None) -> List[Row]:
    """Programs every listed document into its module (``qrv500 rack program``).

    ``jobs``: at most this many lines at once (default: all); ``only``: one or more
    ``LINE[:CHASSIS[:BOARD]]`` to work on; ``progress`` is called with each line of
    the tool's progress. A module that fails gives a row with ``ok`` false; the others
    are still done. Raises ValueError for a manifest or document the tool refuses."""
    return _run("program", manifest, jobs, only, progress, [])


def verify(manifest: Union[Manifest, PathLike], jobs: Optional[int] = None, only: Only = None,
           progress: Progress = None) -> List[Row]:
    """Compares every listed document with its module (``qrv500 rack verify``); a
    row's ``details`` list the fields that differ."""
    return _run("verify", manifest, jobs, only, progress, [])


def scan(manifest: Union[Manifest, PathLike], jobs: Optional[int] = None, only: Only = None,
         progress: Progress = None) -> List[Row]:
    """What each chassis holds beside what the manifest lists (``qrv500 rack scan``)."""
    return _run("scan", manifest, jobs, only, progress, [])


def read(manifest: Union[Manifest, PathLike], output: PathLike, jobs: Optional[int] = None,
         only: Only = None, all: bool = False, force: bool = False,
         progress: Progress = None) -> List[Row]:
    """Reads every listed module into a document in ``output``, with the manifest
    ``output``/manifest.json that :func:`program` restores (``qrv500 rack read``);
    ``all`` reads every module found instead, ``force`` replaces existing files."""
    extra = ["-o", os.fspath(output)] + (["--all"] if all else []) + (["--force"] if force else [])
    return _run("read", manifest, jobs, only, progress, extra)
