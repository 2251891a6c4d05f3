"""The installed Python package's safe call: applies a new cut setting to a
printer that holds both logos (autocut-sim at the address given) through
the configuration library's port for the address, and checks that the
outcome and the printer keep both logos."""
import sys

import autocut

LOGOS = {"top": {"keyCode1": 65, "keyCode2": 66, "alignment": 1, "lineCount": 2},
         "bottom": {"keyCode1": 67, "keyCode2": 68, "alignment": 2}}


def expect(what, expected, actual):
    if expected != actual:
        raise SystemExit(f"{what}: expected {expected!r}, got {actual!r}")


with autocut.open_port(sys.argv[1]) as port, autocut.Printer(port) as printer:
    outcome = printer.apply({"schema": 1, "cutSetting": 3})
    expect("outcome", "changed", outcome["outcome"])
    expect("changes", [{"field": "cutSetting", "from": 258, "to": 3}], outcome["changes"])
    for name, logo in LOGOS.items():
        expect(f"{name} after the apply", logo, outcome["configuration"][name])
    held = printer.get_configuration()
    expect("cut setting read back", 3, held["cutSetting"])
    for name, logo in LOGOS.items():
        expect(f"{name} read back", logo, held[name])
print(f"applied through {autocut.load_config()._name}: cut setting 3, both logos kept")
