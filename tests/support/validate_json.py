#!/usr/bin/env python3
"""Validates varnelox --json output against the shipped JSON Schema.

    validate_json.py SCHEMA FILE

FILE holds one JSON document, or one per line (watch --json). Prints each
error and exits 1 when any document does not validate."""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    with open(sys.argv[2], encoding="utf-8") as f:
        text = f.read()
    try:
        documents = [json.loads(text)]
    except json.JSONDecodeError:
        documents = [json.loads(line) for line in text.splitlines() if line.strip()]
    failed = False
    for document in documents:
        # The document's own kind picks its schema, so an error names the member.
        kind = document.get("kind") if isinstance(document, dict) else None
        part = schema["$defs"].get(kind, schema) if kind else schema
        part = dict(part, **{"$defs": schema["$defs"]})
        for error in jsonschema.Draft202012Validator(part).iter_errors(document):
            print("%s: %s" % ("/".join(str(p) for p in error.path), error.message))
            failed = True
        if not validator.is_valid(document):
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
