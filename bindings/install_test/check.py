"""The installed Python package loads the installed library, and an engine
without a port answers as the library does."""
import sys

import autocut

prefix = sys.argv[1]
assert autocut.__file__.startswith(prefix), autocut.__file__
assert autocut.load()._name.startswith(prefix), autocut.load()._name
with autocut.Printer(None) as printer:
    try:
        printer.set_not_use_this_function_setting()
    except autocut.AutocutError as error:
        assert error.code == autocut.ResultCode.ERR_PARAM, error
    else:
        raise AssertionError("an engine without a port reported success")
