"""The installed Python package loads the installed libraries, an engine
without a port answers as the library does, and an address the
configuration library cannot open is refused by it."""
import sys

import autocut

prefix = sys.argv[1]
assert autocut.__file__.startswith(prefix), autocut.__file__
assert autocut.load()._name.startswith(prefix), autocut.load()._name
assert autocut.load_config()._name.startswith(prefix), autocut.load_config()._name
try:
    autocut.open_port("lpt1:")
except ValueError as error:
    assert str(error).startswith('bad port address "lpt1:"'), error
else:
    raise AssertionError("an address of no known form was opened")
with autocut.Printer(None) as printer:
    try:
        printer.set_not_use_this_function_setting()
    except autocut.AutocutError as error:
        assert error.code == autocut.ResultCode.ERR_PARAM, error
    else:
        raise AssertionError("an engine without a port reported success")
