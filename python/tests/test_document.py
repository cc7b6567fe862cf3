"""Documents: the same files and JSON as the tool, the forms' checks on every change."""

from __future__ import annotations

import ast
import json
import os
import re
import warnings
from pathlib import Path

import pytest

import kelvo500
from kelvo500 import Document

SOURCE = Path(__file__).resolve().parent.parent / "kelvo500"

# One of each kind of model: the filter module with a choice of response, a fixed one,
# and two strain gage models.
MODELS = [521, 524, 531, 534]


@pytest.mark.parametrize("model", MODELS)
def test_new_document_is_the_tools_file_and_json(model, tool, tmp_path):
    tool.run("new", str(model), "-o", str(tmp_path / f"tool.{model}"))
    ours = tmp_path / f"ours.{model}"
    Document.new(model).save(ours)
    assert ours.read_bytes() == (tmp_path / f"tool.{model}").read_bytes()
    assert Document.new(model).to_json().encode() == tool.output("export", str(ours), "-o", "-")


# Settings changed through attributes, and the same settings as the tool imports them.
EDITS = [
    (521, {"coupling": "AC", "pacer_clock": 17, "board_number": 5},
     {1: {"gain": "100", "filter_type": "Linear Phase", "cutoff_hz": 250.0}}),
    (526, {"reference_b": "-2.5V", "chassis_address": 200}, {7: {"gain": "1000", "cutoff_hz": 12.5}}),
    (533, {"coupling": "AC", "bite_enable": "On"},
     {0: {"gain": "500", "excitation": "5", "auto_zero": "On"}, 3: {"cutoff_hz": 20.0}}),
]


@pytest.mark.parametrize("model, module_fields, channel_fields", EDITS)
def test_edited_document_is_what_the_tool_imports(model, module_fields, channel_fields, tool, tmp_path):
    document = Document.new(model)
    for key, value in module_fields.items():
        setattr(document, key, value)
    for index, fields in channel_fields.items():
        for key, value in fields.items():
            setattr(document.channels[index], key, value)
    for key, value in module_fields.items():
        assert getattr(document, key) == value
    data = document.to_dict()
    for index, fields in channel_fields.items():
        assert {key: data["channels"][index][key] for key in fields} == fields
    ours = tmp_path / f"ours.{model}"
    document.save(ours)
    imported = tmp_path / f"tool.{model}"
    tool.run("import", "-", "-o", str(imported), input=document.to_json().encode())
    assert ours.read_bytes() == imported.read_bytes()
    assert Document.open(ours) == document
    assert Document.from_dict(json.loads(tool.output("export", str(imported), "-o", "-"))) == document


# What the forms would not offer: the field is named with what it takes.
REFUSED = [
    (521, None, "coupling", "ACDC", ['coupling: "ACDC"', '"DC", "AC"']),
    (521, None, "coupling", True, ["coupling: true", '"DC", "AC"']),
    (521, 3, "gain", "3", ['channels[3].gain: "3"', '"1", "2", "5"', '"1000"']),
    (521, 0, "cutoff_hz", 1e9, ["channels[0].cutoff_hz: 1000000000", "out of range"]),
    (521, 0, "cutoff_hz", float("nan"), ["channels[0].cutoff_hz"]),
    (524, 2, "filter_type", "Butterworth", ['channels[2].filter_type: "Butterworth"', '"Bessel"']),
    (524, 2, "clock_source", "Clock 5", ['channels[2].clock_source: "Clock 5"', '"External Clock 1"']),
    (521, None, "pacer_clock", 256, ["pacer_clock: 256", "0 to 255"]),
    (521, None, "board_number", -1, ["board_number: -1", "0 to 255"]),
    (531, None, "output_mode", "521 Parallel", ["output_mode", '"531 Parallel"']),
    (531, 1, "excitation", "ten", ['channels[1].excitation: "ten"', '"2", "2.5", "5", "10"']),
    (531, 1, "cutoff_hz", "1000", ['channels[1].cutoff_hz: "1000"', "not a number"]),
]


@pytest.mark.parametrize("model, channel, key, value, named", REFUSED)
def test_refused_value_names_field_and_values_and_changes_nothing(model, channel, key, value, named):
    document = Document.new(model)
    before = document.to_dict()
    target = document if channel is None else document.channels[channel]
    with pytest.raises(ValueError) as raised:
        setattr(target, key, value)
    for text in named:
        assert text in str(raised.value)
    assert document.to_dict() == before


def test_update_changes_all_or_nothing():
    document = Document.new(521)
    before = document.to_dict()
    with pytest.raises(ValueError, match=r"channels\[2\]\.gain"):
        document.update(coupling="AC", channels={2: {"gain": "7"}})
    assert document.to_dict() == before
    # A cut-off beyond one response's range goes in with the response that takes it.
    document.channels[4].update(filter_type="Linear Phase", cutoff_hz=40000.0)
    assert document.channels[4].to_dict()["filter_type"] == "Linear Phase"


@pytest.mark.parametrize("name", ["gain", "coupling_mode", "model"])
def test_unknown_or_fixed_names_are_refused(name):
    document = Document.new(521)
    with pytest.raises(AttributeError):
        setattr(document, name, "1")


def test_channels_are_a_sequence_of_the_documents_channels():
    document = Document.new(531)
    assert len(document.channels) == 4
    document.channels[-1].gain = "10"
    assert document.to_dict()["channels"][3]["gain"] == "10"
    assert [channel.index for channel in document.channels] == [0, 1, 2, 3]
    with pytest.raises(IndexError, match="allowed 0 to 3"):
        document.channels[4]


@pytest.mark.parametrize("change, message", [
    (lambda d: d.pop("coupling"), "coupling: missing"),
    (lambda d: d.update(colour="red"), "colour: not a field"),
    (lambda d: d.update(model=522), "model: 522 is not a model"),
    (lambda d: d["channels"].pop(), "channels: must be a list of 8"),
])
def test_from_dict_refuses_what_import_refuses(change, message):
    data = Document.new(521).to_dict()
    change(data)
    with pytest.raises(ValueError, match=message):
        Document.from_dict(data)


@pytest.mark.parametrize("model", [0, 522, 540])
def test_new_names_the_models(model):
    with pytest.raises(ValueError, match="521, 523"):
        Document.new(model)


def field_offset(model: int) -> int:
    """Where channel 0's gain is in the record: the byte that one step of it changes."""
    document = Document.new(model)
    one = document._core.record()
    document.channels[0].gain = "2"
    two = document._core.record()
    return next(i for i in range(len(one)) if one[i] != two[i])


@pytest.mark.parametrize("model", [521, 531])
def test_open_reports_each_correction_as_a_warning(model, tmp_path):
    record = bytearray(Document.new(model)._core.record())
    record[field_offset(model)] = 12
    path = tmp_path / f"bad.{model}"
    path.write_bytes(bytes(record))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        document = Document.open(path)
    assert [str(w.message) for w in caught] == [f"{path}: Channel 0 Gain: 12 is not a gain; set to 1"]
    warning = caught[0].message
    assert isinstance(warning, kelvo500.CorrectionWarning)
    assert (warning.field, warning.channel, warning.found, warning.used) == ("gain", 0, 12, 0)
    assert document.channels[0].gain == "1"
    assert document.path == str(path)


def test_open_failures(tmp_path):
    short = tmp_path / "short.521"
    short.write_bytes(b"\0" * 10)
    with pytest.raises(ValueError) as raised:
        Document.open(short)
    assert str(raised.value) == (
        f'Unexpected file format. "{short}" holds 10 bytes, too short for a 521 document, whose record is 204 bytes.'
    )
    with pytest.raises(FileNotFoundError):
        Document.open(tmp_path / "none.521")
    with pytest.raises(ValueError, match="not a document file"):
        Document.open(tmp_path / "notes.txt")


# A name that is not UTF-8 reads as Python reads the system's names (os.fsdecode).
@pytest.mark.parametrize(
    ("name", "size", "why"),
    [
        (
            "gage.529",
            160,
            "holds 160 bytes, too short for a 529 document, whose record is 204 bytes. "
            "It is the size of a strain gage document (531 to 534).",
        ),
        (os.fsdecode(b"rig-\xff\xfe.532"), 1, "holds 1 byte, too short for a 532 document, whose record is 160 bytes."),
    ],
)
def test_short_file_is_named_with_what_is_wrong(name, size, why, tmp_path):
    path = tmp_path / name
    path.write_bytes(b"\1" * size)
    with pytest.raises(ValueError, match=re.escape(f'Unexpected file format. "{path}" {why}')):
        Document.open(path)


def test_a_name_not_in_utf8_is_kept_by_the_document_and_its_warnings(tmp_path):
    record = bytearray(Document.new(521)._core.record())
    record[field_offset(521)] = 12
    path = tmp_path / os.fsdecode(b"rig-\xff.521")
    path.write_bytes(bytes(record))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        document = Document.open(path)
    assert [str(w.message) for w in caught] == [f"{path}: Channel 0 Gain: 12 is not a gain; set to 1"]
    assert document.path == str(path)
    document.save(path)
    assert [name for name in os.listdir(os.fsencode(tmp_path)) if name.startswith(b"rig-")] == [b"rig-\xff.521"]


def test_save_keeps_to_the_models_extension(tmp_path):
    document = Document.new(531)
    with pytest.raises(ValueError, match=r"ends in \.531"):
        document.save(tmp_path / "gage.521")
    document.save(tmp_path / "gage.bin", force=True)
    assert (tmp_path / "gage.bin").read_bytes() == document._core.record()
    assert document.path == str(tmp_path / "gage.bin")


def annotated_names(stub: Path, class_name: str) -> set:
    tree = ast.parse(stub.read_text())
    for node in tree.body:
        if isinstance(node, ast.ClassDef) and node.name == class_name:
            return {item.target.id for item in node.body if isinstance(item, ast.AnnAssign)}
    raise AssertionError(f"{class_name} is not in {stub}")


@pytest.mark.parametrize("model, document_class, channel_class", [
    (521, "FilterDocument", "FilterChannel"), (531, "StrainGageDocument", "StrainGageChannel")])
def test_stubs_declare_every_field(model, document_class, channel_class):
    data = Document.new(model).to_dict()
    stub = SOURCE / "_document.pyi"
    assert annotated_names(stub, document_class) == set(data) - {"model", "channels"}
    assert annotated_names(stub, channel_class) == set(data["channels"][0])
