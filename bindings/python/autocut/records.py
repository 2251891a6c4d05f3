"""The records that cross the exports, laid out exactly as the C header has them."""
import ctypes
import enum


class Select(enum.IntFlag):
    """Selection bits of AutoCutLogoSetting.selectMask."""

    EXT30 = 0x001
    EXT40 = 0x002
    EXT41 = 0x004
    EXT42 = 0x008
    EXT43 = 0x010
    TOP = 0x100
    BOTTOM = 0x200
    EXTENDED = 0x01F
    ALL = 0x31F


_LIMITS = {
    ctypes.c_uint8: (0, 0xFF),
    ctypes.c_int32: (-0x80000000, 0x7FFFFFFF),
    ctypes.c_uint32: (0, 0xFFFFFFFF),
}


class _Record(ctypes.Structure):
    """ctypes cuts integers to the field's width without a word; the keyword
    constructor refuses a value that does not fit instead."""

    def __init__(self, **fields):
        kinds = dict((name, kind) for name, kind, *_ in self._fields_)
        for name, value in fields.items():
            if name not in kinds:
                raise TypeError(f"{type(self).__name__} has no field {name!r}")
            limits = _LIMITS.get(kinds[name])
            if limits is not None and not limits[0] <= value <= limits[1]:
                raise ValueError(f"{type(self).__name__}.{name} = {value} does not fit {limits[0]}..{limits[1]}")
        super().__init__(**fields)


class LogoSettingValue(_Record):
    """One logo's setting: key codes 0 and 0 mean "no logo"."""

    _fields_ = [
        ("keyCode1", ctypes.c_uint8),
        ("keyCode2", ctypes.c_uint8),
        ("reserved0", ctypes.c_uint8 * 2),
        ("alignment", ctypes.c_int32),
        ("lineCount", ctypes.c_uint8),
        ("reserved1", ctypes.c_uint8 * 3),
    ]

    def astuple(self):
        return (self.keyCode1, self.keyCode2, self.alignment, self.lineCount)

    def __repr__(self):
        return "LogoSettingValue(keyCode1=%d, keyCode2=%d, alignment=%d, lineCount=%d)" % self.astuple()


class AutoCutLogoSetting(_Record):
    """Everything one read or write can touch; selectMask says which parts."""

    _fields_ = [
        ("top", LogoSettingValue),
        ("bottom", LogoSettingValue),
        ("extended41", ctypes.c_int32),
        ("extended40", ctypes.c_int32),
        ("extended30", ctypes.c_int32),
        ("extended42", ctypes.c_int32),
        ("extended43", ctypes.c_int32),
        ("selectMask", ctypes.c_uint32),
    ]

    def extended(self):
        """The five extended items in the order of their codes 30, 40, 41, 42, 43."""
        return (self.extended30, self.extended40, self.extended41, self.extended42, self.extended43)


# The records belong to the binary interface: a layout that moved would
# silently hand the library the wrong bytes.
for _record, _size, _offsets in (
    (LogoSettingValue, 12, {"keyCode1": 0, "keyCode2": 1, "alignment": 4, "lineCount": 8}),
    (AutoCutLogoSetting, 48, {"top": 0, "bottom": 12, "extended41": 24, "extended40": 28, "extended30": 32,
                              "extended42": 36, "extended43": 40, "selectMask": 44}),
):
    if ctypes.sizeof(_record) != _size or any(getattr(_record, n).offset != o for n, o in _offsets.items()):
        raise ImportError(f"{_record.__name__} is not laid out as the library expects")
