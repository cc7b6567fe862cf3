"""Module documents: one module's settings, in the words of the tool's JSON files.

Each setting is an attribute holding the word that the form shows ("20", "AC") or a
number in its unit (``cutoff_hz``); the channel settings are on ``doc.channels[i]``.
Every change goes through the checks of ``qrv500 import``, so a document never holds a
value that the forms would not offer, and a change that fails leaves it as it was.
"""

from __future__ import annotations

import json
import os
import warnings
from typing import Any, Dict, Iterator, List, Mapping, Optional, Sequence, Union

from . import _core
from ._errors import CorrectionWarning

PathLike = Union[str, "os.PathLike[str]"]

# The JSON keys of the module address, and the names the attributes give them too.
_CHASSIS_KEY = "chassis_address"
_BOARD_KEY = "board_number"
_CHANNELS_KEY = "channels"


def _json_text(value: Any, where: str) -> str:
    try:
        return json.dumps(value, allow_nan=False)
    except (TypeError, ValueError):
        raise ValueError(f"{where}: {value!r} is no value of a document field") from None


class Document:
    """The settings of one module of one model, with its module address.

    Make one with :meth:`new`, :meth:`open`, :meth:`from_dict` or :meth:`from_json`;
    a filter module's (521, 523 to 529) is a :class:`FilterDocument`, a strain gage
    module's (531 to 534) a :class:`StrainGageDocument`.
    """

    __slots__ = ("_core",)
    _channel_class: type

    def __init__(self, *args: Any, **kwargs: Any) -> None:
        raise TypeError("make a document with Document.new, open, from_dict or from_json")

    @staticmethod
    def _wrap(core: Any) -> "Document":
        cls = FilterDocument if core.model < 530 else StrainGageDocument
        document = object.__new__(cls)
        object.__setattr__(document, "_core", core)
        return document

    @classmethod
    def new(cls, model: int, chassis: int = 0, board: int = 0) -> "Document":
        """A document of ``model`` (521, 523 to 529, 531 to 534) with the values of
        File New, for the module at ``chassis`` and ``board`` (0 to 255)."""
        document = cls._wrap(_core._Document.new(model))
        document.update({_CHASSIS_KEY: chassis, _BOARD_KEY: board})
        return document

    @classmethod
    def open(cls, path: PathLike) -> "Document":
        """Opens a document file, whose extension names its model (".521").

        A value that the drivers cannot take is replaced as the forms would replace it
        and reported as a :class:`CorrectionWarning` through :mod:`warnings`.
        Raises ValueError for a file that is not a document, OSError when it cannot be
        read."""
        core, corrections = _core._Document.open(os.fspath(path))
        for message, field, channel, found, used in corrections:
            warnings.warn(CorrectionWarning(message, field, channel, found, used), stacklevel=2)
        return cls._wrap(core)

    @classmethod
    def from_dict(cls, data: Mapping[str, Any]) -> "Document":
        """The document that ``data`` describes, as :meth:`to_dict` gives it and
        ``qrv500 export`` writes it. Every field must be there; a list's index is taken
        in place of its word, as ``qrv500 import`` takes it. Raises ValueError naming
        the first field that is wrong and what it takes."""
        return cls._wrap(_core._Document.from_json(_json_text(data, "document")))

    @classmethod
    def from_json(cls, text: str) -> "Document":
        """The document of a JSON text, as ``qrv500 import`` reads it."""
        return cls._wrap(_core._Document.from_json(text))

    def to_dict(self) -> Dict[str, Any]:
        """Every setting, as ``qrv500 export`` writes it: "model", the module's
        fields, and "channels", a list of one dict per channel."""
        result: Dict[str, Any] = json.loads(self._core.to_json())
        return result

    def to_json(self) -> str:
        """The text that ``qrv500 export`` writes for this document."""
        text: str = self._core.to_json()
        return text

    def save(self, path: PathLike, force: bool = False) -> None:
        """Writes the document file, as the programs save it: to a new file beside
        ``path`` that then replaces it, so that a failure leaves the old file whole.
        The name must end in the model's extension unless ``force`` is set."""
        self._core.save(os.fspath(path), force)

    def update(self, fields: Optional[Mapping[str, Any]] = None, **more: Any) -> None:
        """Changes several settings at once, all or none: module fields by key, and
        ``channels`` as a list of one dict per channel or a dict from channel number
        to dict, each holding only the keys to change. Use it where one value's range
        depends on another's (a cut-off with its filter type)."""
        changes = dict(fields or {}, **more)
        data = self.to_dict()
        channels = changes.pop(_CHANNELS_KEY, None)
        for key, value in changes.items():
            if key == "model" or key not in data:
                raise AttributeError(f"{key}: not a field of the {self.model}")
            data[key] = value
        if channels is not None:
            pairs = channels.items() if isinstance(channels, Mapping) else enumerate(channels)
            for index, channel_changes in pairs:
                target = data[_CHANNELS_KEY][self.channels._index(index)]
                for key, value in channel_changes.items():
                    if key not in target:
                        raise AttributeError(f"{key}: not a channel field of the {self.model}")
                    target[key] = value
        self._core.assign_json(_json_text(data, "document"))

    def copy(self) -> "Document":
        """A document of the same model with the same settings, not tied to a file."""
        return Document._wrap(self._core.copy())

    def sheet(self) -> str:
        """The settings sheet, as ``qrv500 show`` prints it."""
        text: str = self._core.sheet()
        return text

    @property
    def model(self) -> int:
        """The model number: 521, 523 to 529, 531 to 534."""
        model: int = self._core.model
        return model

    @property
    def caption(self) -> str:
        """The model's caption, as the form's frame shows it."""
        caption: str = self._core.caption
        return caption

    @property
    def path(self) -> Optional[str]:
        """The file the document was opened from or last saved to; None before."""
        path: Optional[str] = self._core.path
        return path

    @property
    def chassis(self) -> int:
        """The chassis address of the module, 0 to 255 (``chassis_address``)."""
        chassis: int = self._core.chassis
        return chassis

    @chassis.setter
    def chassis(self, value: int) -> None:
        self.update({_CHASSIS_KEY: value})

    @property
    def board(self) -> int:
        """The board number of the module, 0 to 255 (``board_number``)."""
        board: int = self._core.board
        return board

    @board.setter
    def board(self, value: int) -> None:
        self.update({_BOARD_KEY: value})

    @property
    def channels(self) -> "Channels":
        """The channels, ``doc.channels[0]`` to the last."""
        return Channels(self)

    def __setattr__(self, name: str, value: Any) -> None:
        # Only the fields and the properties: a mistyped name must not pass silently.
        if not hasattr(type(self), name):
            raise AttributeError(f"{name}: not a field of the {self.model}")
        object.__setattr__(self, name, value)

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Document):
            return NotImplemented
        return self.model == other.model and self._core.record() == other._core.record()

    __hash__ = None  # type: ignore[assignment]

    def __copy__(self) -> "Document":
        return self.copy()

    def __deepcopy__(self, memo: Dict[int, Any]) -> "Document":
        return self.copy()

    def __repr__(self) -> str:
        return f"<{type(self).__name__} {self.model} at chassis {self.chassis}, board {self.board}>"


class Channel:
    """One channel of a document: its settings as attributes."""

    __slots__ = ("_document", "_index")

    def __init__(self, document: Document, index: int) -> None:
        object.__setattr__(self, "_document", document)
        object.__setattr__(self, "_index", index)

    @property
    def index(self) -> int:
        """The channel's number, from 0."""
        return self._index

    def to_dict(self) -> Dict[str, Any]:
        """The channel's settings, as in the document's dict."""
        channel: Dict[str, Any] = self._document.to_dict()[_CHANNELS_KEY][self._index]
        return channel

    def update(self, fields: Optional[Mapping[str, Any]] = None, **more: Any) -> None:
        """Changes several of the channel's settings at once, all or none."""
        self._document.update({_CHANNELS_KEY: {self._index: dict(fields or {}, **more)}})

    def __setattr__(self, name: str, value: Any) -> None:
        if not hasattr(type(self), name):
            raise AttributeError(f"{name}: not a channel field of the {self._document.model}")
        object.__setattr__(self, name, value)

    def __repr__(self) -> str:
        return f"<{type(self).__name__} {self._index} of {self._document!r}>"


class Channels(Sequence[Channel]):
    """The channels of a document, as a sequence."""

    __slots__ = ("_document",)

    def __init__(self, document: Document) -> None:
        self._document = document

    def _count(self) -> int:
        return len(self._document.to_dict()[_CHANNELS_KEY])

    def _index(self, index: Any) -> int:
        count = self._count()
        if not isinstance(index, int) or isinstance(index, bool):
            raise TypeError(f"a channel number is an int, not {index!r}")
        if not -count <= index < count:
            raise IndexError(f"channels: {index} is not a channel, allowed 0 to {count - 1}")
        return index % count

    def __len__(self) -> int:
        return self._count()

    def __getitem__(self, index: Any) -> Any:
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(self._count()))]
        return self._document._channel_class(self._document, self._index(index))

    def __iter__(self) -> Iterator[Channel]:
        return (self[i] for i in range(self._count()))


class FilterChannel(Channel):
    """A filter module's channel: gain, filter type, clock source, cut-off."""

    __slots__ = ()


class StrainGageChannel(Channel):
    """A strain gage module's channel."""

    __slots__ = ()


class FilterDocument(Document):
    """The document of a filter module: 521, 523 to 529."""

    __slots__ = ()
    _channel_class = FilterChannel


class StrainGageDocument(Document):
    """The document of a strain gage module: 531 to 534."""

    __slots__ = ()
    _channel_class = StrainGageChannel


def _field_doc(field: Mapping[str, Any], model: int) -> str:
    text = field["heading"] + "."
    if field["help"]:
        text += " " + field["help"]
    if field["words"] is not None:
        text += " Takes: " + ", ".join(f'"{word}"' for word in field["words"])
        text += f" (on the {model})."
    elif field["range"]:
        text += " " + field["range"]
    return text


def _module_property(key: str, doc: str) -> property:
    def get(self: Document) -> Any:
        return self.to_dict()[key]

    def set(self: Document, value: Any) -> None:
        self._core.assign_json(_json_text({**self.to_dict(), key: value}, key))

    return property(get, set, doc=doc)


def _channel_property(key: str, doc: str) -> property:
    def get(self: Channel) -> Any:
        return self.to_dict()[key]

    def set(self: Channel, value: Any) -> None:
        document = self._document
        data = document.to_dict()
        data[_CHANNELS_KEY][self._index][key] = value
        document._core.assign_json(_json_text(data, f"{_CHANNELS_KEY}[{self._index}].{key}"))

    return property(get, set, doc=doc)


def _add_fields(document_class: type, channel_class: type, model: int) -> List[str]:
    """Gives the classes a property per field of the family of ``model``."""
    keys = []
    for field in _core.fields(model):
        key = field["key"]
        keys.append(key)
        if field["scope"] == "module":
            setattr(document_class, key, _module_property(key, _field_doc(field, model)))
        else:
            setattr(channel_class, key, _channel_property(key, _field_doc(field, model)))
    return keys


_add_fields(FilterDocument, FilterChannel, 521)
_add_fields(StrainGageDocument, StrainGageChannel, 531)

MODELS: List[int] = list(_core.models())
"""The model numbers, in the order the programs list them."""
