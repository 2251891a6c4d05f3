"""Loads the library and the configuration library and declares their exports."""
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

# The configuration library's five exports (include/autocut/config.h); text
# crosses as NUL-terminated UTF-8.
_Port = ctypes.c_void_p
_Length = ctypes.POINTER(ctypes.c_uint32)
_CONFIG_PROTOTYPES = {
    "GetConfigurationDocument": (ctypes.c_int32, [_Port, ctypes.c_char_p, ctypes.c_uint32, _Length]),
    "DiffConfigurationDocument": (ctypes.c_int32, [_Port, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_uint32, _Length]),
    "ApplyConfigurationDocument": (ctypes.c_int32, [_Port, ctypes.c_char_p, ctypes.c_uint32, ProgressCallback,
                                                    ctypes.c_void_p, ctypes.POINTER(ctypes.c_int32), ctypes.c_char_p,
                                                    ctypes.c_uint32, _Length]),
    "OpenPrinterPort": (_Port, [ctypes.c_char_p, ctypes.c_uint32, ctypes.c_char_p, ctypes.c_uint32]),
    "ClosePrinterPort": (None, [_Port]),
}

# A capacity that holds the output of every call of the configuration library.
OUTPUT_CAPACITY = 65536
APPLY_DRY_RUN = 0x1

# Each library: the variable that names it, the name _installed.py gives it
# under, its name for the system's search, and its file when that finds none.
_LIBRARIES = {
    "autocut": ("AUTOCUT_LIBRARY", "LIBRARY", "autocut", "autocut.dll", "libautocut.so.1", _PROTOTYPES),
    "autocut-config": ("AUTOCUT_CONFIG_LIBRARY", "CONFIG_LIBRARY", "autocut-config", "autocut-config.dll",
                       "libautocut-config.so.1", _CONFIG_PROTOTYPES),
}

_loaded = {}


def _candidates(which):
    """Where to look, first hit wins: the library's variable, the library
    this package was installed with, then the system's search."""
    variable, installed, search, windows, linux, _ = _LIBRARIES[which]
    explicit = os.environ.get(variable)
    if explicit:
        return [explicit]
    found = []
    try:
        from . import _installed  # written by cmake --install only

        found.append(getattr(_installed, installed))
    except (ImportError, AttributeError):
        pass
    found.append(ctypes.util.find_library(search) or (windows if sys.platform == "win32" else linux))
    return found


def _load(which, path):
    variable, *_, prototypes = _LIBRARIES[which]
    paths = [path] if path else _candidates(which)
    errors = []
    for candidate in paths:
        if candidate in _loaded:
            return _loaded[candidate]
        try:
            library = _Library(candidate)
        except OSError as error:
            errors.append(f"{candidate}: {error}")
            continue
        for name, (restype, argtypes) in prototypes.items():
            function = getattr(library, name)
            function.restype, function.argtypes = restype, argtypes
        _loaded[candidate] = library
        return library
    raise OSError(f"cannot load the {which} library (set {variable} to its path): " + "; ".join(errors))


def load(path=None):
    """The library with its exports declared; path overrides the search."""
    return _load("autocut", path)


def load_config(path=None):
    """The configuration library with its exports declared; path overrides the search."""
    return _load("autocut-config", path)
