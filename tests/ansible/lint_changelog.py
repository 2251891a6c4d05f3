"""The collection's changelog fragments checked as antsibull-changelog's
lint would, for what it finds most: ansible-test's changelog test runs that
tool, which Debian does not package.

Usage: lint_changelog.py COLLECTION
"""
import pathlib
import sys

import yaml


def problems(collection):
    config = yaml.safe_load((collection / "changelogs" / "config.yaml").read_text(encoding="utf-8"))
    sections = {section for section, _ in config["sections"]} | {config.get("prelude_section_name", "release_summary")}
    for path in sorted((collection / "changelogs" / "fragments").iterdir()):
        name = path.relative_to(collection)
        if path.name.startswith("."):
            continue
        if path.suffix not in (".yml", ".yaml"):
            yield f"{name}: extension must be .yml or .yaml"
            continue
        try:
            fragment = yaml.safe_load(path.read_text(encoding="utf-8"))
        except yaml.YAMLError as error:
            yield f"{name}: not YAML: {error}"
            continue
        if not isinstance(fragment, dict) or not fragment:
            yield f"{name}: expected a mapping of sections to lists of entries"
            continue
        for section, entries in fragment.items():
            if section not in sections:
                yield f"{name}: unknown section {section!r}"
            elif section == config.get("prelude_section_name", "release_summary"):
                if not isinstance(entries, str):
                    yield f"{name}: {section} must be a string"
            elif not isinstance(entries, list) or not all(isinstance(entry, str) and entry for entry in entries):
                yield f"{name}: {section} must be a list of strings"


def main():
    found = list(problems(pathlib.Path(sys.argv[1])))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
