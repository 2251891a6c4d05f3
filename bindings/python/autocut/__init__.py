"""Python binding of the autocut library: read and change the automatic
paper-cut configuration of a receipt printer, safely through the
configuration library, or export by export.

    from autocut import Printer, open_port
    with open_port("tcp://192.0.2.10") as port, Printer(port) as printer:
        outcome = printer.apply({"schema": 1, "cutSetting": 258})
"""
from .library import load, load_config
from .native_port import NativePort, open_port
from .port import PrinterPort
from .printer import ClearSelector, Printer
from .records import AutoCutLogoSetting, LogoSettingValue, Select
from .results import MEANINGS, AutocutError, DocumentError, PortStatus, ResultCode
from .socket_port import SocketPort
from .stop_flag import StopFlag
from .stream_port import StreamPort

__all__ = ["AutoCutLogoSetting", "AutocutError", "ClearSelector", "DocumentError", "LogoSettingValue", "MEANINGS",
           "NativePort", "PortStatus", "Printer", "PrinterPort", "ResultCode", "Select", "SocketPort", "StopFlag",
           "StreamPort", "load", "load_config", "open_port"]

try:
    from .serial_port import SerialPort

    __all__.append("SerialPort")
except ImportError:  # pyserial is needed for serial lines only
    pass
