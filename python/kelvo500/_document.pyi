# The settings of each family as attributes: words are str, whole numbers int, the
# cut-offs float in Hz.
import os
from typing import Any, Dict, Iterator, List, Mapping, Optional, Sequence, Union, overload

from ._core import _Document

PathLike = Union[str, os.PathLike[str]]

MODELS: List[int]

class Document:
    _core: _Document
    @classmethod
    def new(cls, model: int, chassis: int = ..., board: int = ...) -> Document: ...
    @classmethod
    def open(cls, path: PathLike) -> Document: ...
    @classmethod
    def from_dict(cls, data: Mapping[str, Any]) -> Document: ...
    @classmethod
    def from_json(cls, text: str) -> Document: ...
    def to_dict(self) -> Dict[str, Any]: ...
    def to_json(self) -> str: ...
    def save(self, path: PathLike, force: bool = ...) -> None: ...
    def update(self, fields: Optional[Mapping[str, Any]] = ..., **more: Any) -> None: ...
    def copy(self) -> Document: ...
    def sheet(self) -> str: ...
    @property
    def model(self) -> int: ...
    @property
    def caption(self) -> str: ...
    @property
    def path(self) -> Optional[str]: ...
    chassis: int
    board: int
    @property
    def channels(self) -> Channels: ...
    def __copy__(self) -> Document: ...
    def __deepcopy__(self, memo: Dict[int, Any]) -> Document: ...

class Channel:
    @property
    def index(self) -> int: ...
    def to_dict(self) -> Dict[str, Any]: ...
    def update(self, fields: Optional[Mapping[str, Any]] = ..., **more: Any) -> None: ...

class Channels(Sequence[Any]):
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Any: ...
    @overload
    def __getitem__(self, index: slice) -> List[Any]: ...
    def __iter__(self) -> Iterator[Any]: ...

class FilterChannel(Channel):
    gain: str
    filter_type: str
    clock_source: str
    cutoff_hz: float

class StrainGageChannel(Channel):
    gain: str
    excitation: str
    excitation_enable: str
    cutoff_hz: float
    bypass: str
    calibration: str
    auto_zero: str

class FilterDocument(Document):
    chassis_address: int
    board_number: int
    coupling: str
    pacer_clock: int
    reference_a: str
    reference_b: str
    output_mode: str
    output_channel: int
    bite_enable: str
    bite_selector: int
    bite_channel: int
    @property
    def channels(self) -> FilterChannels: ...

class StrainGageDocument(Document):
    chassis_address: int
    board_number: int
    coupling: str
    output_mode: str
    output_channel: int
    bite_enable: str
    bite_selector: int
    bite_channel: int
    @property
    def channels(self) -> StrainGageChannels: ...

class FilterChannels(Channels):
    @overload
    def __getitem__(self, index: int) -> FilterChannel: ...
    @overload
    def __getitem__(self, index: slice) -> List[FilterChannel]: ...
    def __iter__(self) -> Iterator[FilterChannel]: ...

class StrainGageChannels(Channels):
    @overload
    def __getitem__(self, index: int) -> StrainGageChannel: ...
    @overload
    def __getitem__(self, index: slice) -> List[StrainGageChannel]: ...
    def __iter__(self) -> Iterator[StrainGageChannel]: ...
