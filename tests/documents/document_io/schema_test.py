#!/usr/bin/env python3
"""The published JSON Schema of the documents' files against the tool: export's output of
every model passes it, every word that the schema lists for a field either imports or
is one that only import can judge, and a table of spoiled files fails both.

    schema_test.py QRV500 SCHEMA
"""
import copy
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import jsonschema

MODELS = [521, 523, 524, 525, 526, 527, 528, 529, 531, 532, 533, 534]


def main():
    tool, schema_path = sys.argv[1], Path(sys.argv[2])
    schema = json.loads(schema_path.read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []
    folder = Path(tempfile.mkdtemp(prefix="qrv500-schema-"))

    def run(*arguments, stdin=None):
        return subprocess.run([tool, *arguments], input=stdin, capture_output=True, text=True)

    def export(model):
        document = folder / f"new.{model}"
        run("new", str(model), "-o", str(document), "--force")
        result = run("export", str(document), "-o", "-")
        return json.loads(result.stdout)

    def imports(document):
        result = run("import", "-", "-o", str(folder / f"imported.{document['model']}"), "--force",
                     stdin=json.dumps(document))
        return result.returncode == 0, result.stderr.strip()

    def schema_errors(document):
        return [error.message for error in validator.iter_errors(document)]

    definitions = schema["$defs"]

    def words_of(reference):
        """The words that a field's definition lists, or none."""
        definition = definitions[reference.rsplit("/", 1)[-1]]
        return [word for choice in definition.get("anyOf", []) for word in choice.get("enum", [])]

    for model in MODELS:
        exported = export(model)
        for message in schema_errors(exported):
            failures.append(f"{model}: export's output fails the schema: {message}")
        family = "filter" if model < 530 else "strain_gage"
        fields = definitions[family]["properties"]
        channel_fields = definitions[family + "_channel"]["properties"]
        places = [(None, key, fields[key]) for key in fields if "$ref" in fields[key]]
        places += [(0, key, channel_fields[key]) for key in channel_fields]
        for channel, key, definition in places:
            listed = words_of(definition["$ref"])
            if not listed:
                continue
            # The words that import offers for the field must all pass the schema.
            document = copy.deepcopy(exported)
            (document if channel is None else document["channels"][channel])[key] = "no such word"
            message = imports(document)[1]
            offered = re.findall(r'"([^"]*)"', message.split("is not one of", 1)[-1].split("(or", 1)[0])
            if not offered:
                failures.append(f"{model} {key}: import names no words: {message}")
            for word in offered:
                (document if channel is None else document["channels"][channel])[key] = word
                if schema_errors(document):
                    failures.append(f"{model} {key}={word!r}: import takes it, the schema refuses it")
            for word in listed:
                document = copy.deepcopy(exported)
                (document if channel is None else document["channels"][channel])[key] = word
                accepted, message = imports(document)
                if schema_errors(document):
                    failures.append(f"{model} {key}={word!r}: the schema refuses a word it lists")
                # The schema cannot say which words a model or channel takes; import says why.
                if not accepted and "is not one of" not in message and "not a clock source" not in message:
                    failures.append(f"{model} {key}={word!r}: import refuses it: {message}")
                if accepted:
                    result = run("export", str(folder / f"imported.{model}"), "-o", "-")
                    for error in schema_errors(json.loads(result.stdout)):
                        failures.append(f"{model} {key}={word!r}: export after import fails: {error}")

    def spoiled(model, spoil):
        document = export(model)
        spoil(document)
        return document

    refused = {
        "unknown word": (531, lambda d: d.update(coupling="XY")),
        "unknown field": (521, lambda d: d.update(gian="1")),
        "missing field": (524, lambda d: d.pop("pacer_clock")),
        "missing channel field": (533, lambda d: d["channels"][1].pop("bypass")),
        "too few channels": (521, lambda d: d["channels"].pop()),
        "unknown model": (521, lambda d: d.update(model=522)),
        "index out of range": (532, lambda d: d["channels"][0].update(gain=10)),
        "fraction for an index": (531, lambda d: d["channels"][0].update(calibration=1.5)),
        "text for a number": (521, lambda d: d.update(pacer_clock="12")),
        "byte out of range": (529, lambda d: d.update(board_number=256)),
        "negative cut-off": (534, lambda d: d["channels"][3].update(cutoff_hz=-1.0)),
        "field of the other family": (531, lambda d: d["channels"][0].update(filter_type="Elliptic")),
    }
    for name, (model, spoil) in refused.items():
        document = spoiled(model, spoil)
        if not schema_errors(document):
            failures.append(f"{name}: the schema passes it")
        if imports(document)[0]:
            failures.append(f"{name}: import takes it")

    # The index form of older exports passes as well.
    older = spoiled(521, lambda d: d["channels"][0].update(gain=4, filter_type=1, clock_source=8))
    for message in schema_errors(older):
        failures.append(f"the index form fails the schema: {message}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
