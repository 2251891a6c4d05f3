"""Every document of tests/config/documents.json against the JSON Schema of
the configuration document: the schema takes what the parser takes and
refuses what it refuses, and every printed document is valid.

Usage: schema_test.py SCHEMA TABLE
"""
import json
import sys

import jsonschema


def main(schema_path, table_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with open(table_path, encoding="utf-8") as f:
        table = json.load(f)

    failures = []
    for row in table["documents"]:
        expected = row.get("schemaValid", row["valid"])
        if "text" in row:
            try:
                document = json.loads(row["text"])
            except ValueError:
                if expected:
                    failures.append(f"{row['name']}: not JSON, yet expected valid")
                continue
        else:
            document = row["document"]
        errors = list(validator.iter_errors(document))
        if expected and errors:
            failures.append(f"{row['name']}: refused by the schema: {errors[0].message}")
        if not expected and not errors:
            failures.append(f"{row['name']}: the schema takes what the parser refuses")
    for row in table["printed"]:
        errors = list(validator.iter_errors(row["document"]))
        if errors:
            failures.append(f"printed {row['name']}: {errors[0].message}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
