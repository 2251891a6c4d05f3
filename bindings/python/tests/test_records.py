"""The binding against the C header and the .def: record layouts, the numbers
of the result codes and port statuses, and the exports' names."""
import ctypes
import pathlib
import re

import pytest

from autocut import MEANINGS, AutoCutLogoSetting, LogoSettingValue, PortStatus, ResultCode, Select
from autocut import library

HEADER = (pathlib.Path(__file__).parents[3] / "include" / "autocut" / "autocut.h").read_text()
CONFIG_HEADER = (pathlib.Path(__file__).parents[3] / "include" / "autocut" / "config.h").read_text()
DEF = (pathlib.Path(__file__).parents[3] / "src" / "api" / "autocut.def").read_text()
CONFIG_DEF = (pathlib.Path(__file__).parents[3] / "config" / "exports" / "autocut-config.def").read_text()


@pytest.mark.parametrize("record, field, offset", [
    (LogoSettingValue, "keyCode1", 0), (LogoSettingValue, "keyCode2", 1), (LogoSettingValue, "alignment", 4),
    (LogoSettingValue, "lineCount", 8), (AutoCutLogoSetting, "top", 0), (AutoCutLogoSetting, "bottom", 12),
    (AutoCutLogoSetting, "extended41", 24), (AutoCutLogoSetting, "extended40", 28),
    (AutoCutLogoSetting, "extended30", 32), (AutoCutLogoSetting, "extended42", 36),
    (AutoCutLogoSetting, "extended43", 40), (AutoCutLogoSetting, "selectMask", 44),
])
def test_field_offsets_are_the_headers(record, field, offset):
    assert getattr(record, field).offset == offset


@pytest.mark.parametrize("record, size", [(LogoSettingValue, 12), (AutoCutLogoSetting, 48)])
def test_record_sizes_are_the_headers(record, size):
    assert ctypes.sizeof(record) == size


def test_result_codes_are_the_headers():
    declared = {name: int(value) for name, value in
                re.findall(r"^\s+((?:RESULT|ERR)_\w+) = (-?\d+),?\s", HEADER + CONFIG_HEADER, re.M)}
    assert {("OK" if name == "RESULT_OK" else name): value for name, value in declared.items()} == \
        {code.name: code.value for code in ResultCode}
    assert set(MEANINGS) == set(ResultCode)


@pytest.mark.parametrize("definitions, prototypes, count", [
    (DEF, library._PROTOTYPES, 11),
    (CONFIG_DEF, library._CONFIG_PROTOTYPES, 5),
], ids=["autocut", "autocut-config"])
def test_exports_are_the_def_files(definitions, prototypes, count):
    listed = re.findall(r"^\s+(\w+)\s+@\d+", definitions, re.M)
    assert len(listed) == count
    assert sorted(prototypes) == sorted(listed)


def test_port_statuses_are_the_headers():
    declared = re.findall(r"#define PORT_(\w+) \(\(PortStatus\)(0x[0-9A-Fa-f]+)u\)", HEADER)
    assert {name: int(value, 16) for name, value in declared} == {s.name: s.value for s in PortStatus}


def test_selection_bits_are_the_headers():
    declared = dict(re.findall(r"#define SELECT_(\w+) (0x[0-9A-Fa-f]+)u", HEADER))
    assert {name: int(value, 16) for name, value in declared.items()} == \
        {flag.name: flag.value for flag in Select if flag.name in declared}


@pytest.mark.parametrize("record, fields", [
    (LogoSettingValue, {"keyCode1": 256}),
    (LogoSettingValue, {"keyCode2": -1}),
    (LogoSettingValue, {"lineCount": 300}),
    (LogoSettingValue, {"alignment": 2**31}),
    (AutoCutLogoSetting, {"selectMask": -1}),
    (AutoCutLogoSetting, {"extended41": 2**32}),
])
def test_a_value_that_does_not_fit_is_refused_not_cut(record, fields):
    with pytest.raises(ValueError):
        record(**fields)


def test_an_unknown_field_is_refused():
    with pytest.raises(TypeError):
        LogoSettingValue(keycode1=1)
