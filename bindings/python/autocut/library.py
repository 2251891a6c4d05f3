"""Loads the library and declares its eleven exports."""
import ctypes
import ctypes.util
import os
import sys

from .records import AutoCutLogoSetting, LogoSettingValue

# The exports and the progress callback are stdcall on 32-bit Windows and
# the platform's own convention elsewhere.
if sys.platform == "win32":
    _Library, _FUNCTYPE = ctypes.WinDLL, ctypes.WINFUNCTYPE
else:
    _Library, _FUNCTYPE = ctypes.CDLL, ctypes.CFUNCTYPE

ProgressCallback = _FUNCTYPE(ctypes.c_int32, ctypes.c_int32, ctypes.c_void_p)

_Engine = ctypes.c_void_p
_PROTOTYPES = {
    "Initialize": (_Engine, [ctypes.c_void_p]),
    "Finalize": (None, [ctypes.POINTER(_Engine)]),
    "RegisterCallback": (ctypes.c_int32, [_Engine, ProgressCallback, ctypes.c_void_p]),
    "UnregisterCallback": (ctypes.c_int32, [_Engine]),
    "GetAutomaticPaperCutSetting": (ctypes.c_int32, [_Engine, ctypes.POINTER(AutoCutLogoSetting),
                                                     ctypes.POINTER(ctypes.c_uint16)]),
    "SetCloserToAutoCutSetting": (ctypes.c_int32, [_Engine, ctypes.POINTER(ctypes.c_uint16)]),
    "SetPaperCutPrintLogoSetting": (ctypes.c_int32, [_Engine, ctypes.POINTER(AutoCutLogoSetting)]),
    "SetNotUseThisFunctionSetting": (ctypes.c_int32, [_Engine]),
    "SetClearPaperCutPrintLogoSetting": (ctypes.c_int32, [_Engine, ctypes.c_int32]),
    "GetAutoCutTopLogoSettingValue": (ctypes.c_int32, [_Engine, ctypes.POINTER(LogoSettingValue)]),
    "GetAutoCutBottomLogoSettingValue": (ctypes.c_int32, [_Engine, ctypes.POINTER(LogoSettingValue)]),
}

_loaded = {}


def _candidates():
    """Where to look, first hit wins: $AUTOCUT_LIBRARY, the library this
    package was installed with, then the system's search."""
    explicit = os.environ.get("AUTOCUT_LIBRARY")
    if explicit:
        return [explicit]
    found = []
    try:
        from . import _installed  # written by cmake --install only

        found.append(_installed.LIBRARY)
    except ImportError:
        pass
    found.append(ctypes.util.find_library("autocut") or ("autocut.dll" if sys.platform == "win32" else "libautocut.so.1"))
    return found


def load(path=None):
    """The library with its exports declared; path overrides the search."""
    paths = [path] if path else _candidates()
    errors = []
    for candidate in paths:
        if candidate in _loaded:
            return _loaded[candidate]
        try:
            library = _Library(candidate)
        except OSError as error:
            errors.append(f"{candidate}: {error}")
            continue
        for name, (restype, argtypes) in _PROTOTYPES.items():
            function = getattr(library, name)
            function.restype, function.argtypes = restype, argtypes
        _loaded[candidate] = library
        return library
    raise OSError("cannot load the autocut library (set AUTOCUT_LIBRARY to its path): " + "; ".join(errors))
