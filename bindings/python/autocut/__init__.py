"""Python binding of the autocut library: read and change the automatic
paper-cut configuration of a receipt printer through a port written in Python.

    from autocut import Printer, SocketPort, Select
    with Printer(SocketPort("192.0.2.10")) as printer:
        value, setting = printer.get_automatic_paper_cut_setting(Select.ALL)
"""
from .library import load
from .port import PrinterPort
from .printer import Printer
from .records import AutoCutLogoSetting, LogoSettingValue, Select
from .results import MEANINGS, AutocutError, PortStatus, ResultCode
from .socket_port import SocketPort
from .stream_port import StreamPort

__all__ = ["AutoCutLogoSetting", "AutocutError", "LogoSettingValue", "MEANINGS", "PortStatus", "Printer",
           "PrinterPort", "ResultCode", "Select", "SocketPort", "StreamPort", "load"]

try:
    from .serial_port import SerialPort

    __all__.append("SerialPort")
except ImportError:  # pyserial is needed for serial lines only
    pass
