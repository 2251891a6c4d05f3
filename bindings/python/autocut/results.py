"""Result codes, port statuses and the exception that carries a result."""
import enum


class ResultCode(enum.IntEnum):
    """What every export returns: exactly OK (1) is success."""

    OK = 1
    ERR_UNKNOWN = -9999
    ERR_PARAM = -9998
    ERR_COMMAND = -9997
    ERR_UNKNOWN_KEY = -9995
    ERR_TOO_MANY_VALUES = -9992
    ERR_BAD_REPLY = -9991
    ERR_PORT_5000 = -5000
    ERR_PORT_71 = -71
    ERR_NO_RESPONSE = -64
    ERR_PORT_60 = -60
    ERR_PRINTER = -50
    ERR_NO_MEMORY = -45
    ERR_COMMAND_24 = -24
    ERR_BUFFER_TOO_SMALL = -22
    ERR_COMMAND_7 = -7


MEANINGS = {
    ResultCode.OK: "done",
    ResultCode.ERR_UNKNOWN: "an unexpected failure of the port or the printer",
    ResultCode.ERR_PARAM: "a missing argument, or no port to reach the printer",
    ResultCode.ERR_COMMAND: "the command could not be made, or the printer's reply held no end mark",
    ResultCode.ERR_UNKNOWN_KEY: "a command the library does not build",
    ResultCode.ERR_TOO_MANY_VALUES: "too many values for one command",
    ResultCode.ERR_BAD_REPLY: "the printer's reply was not in the expected form",
    ResultCode.ERR_PORT_5000: "the connection to the printer was closed",
    ResultCode.ERR_PORT_71: "the port is in use elsewhere",
    ResultCode.ERR_NO_RESPONSE: "the printer sent nothing back",
    ResultCode.ERR_PORT_60: "the port could not be opened or is not open",
    ResultCode.ERR_PRINTER: "the printer refused, did not acknowledge setting mode, or kept stalling",
    ResultCode.ERR_NO_MEMORY: "out of memory",
    ResultCode.ERR_COMMAND_24: "command status 7",
    ResultCode.ERR_BUFFER_TOO_SMALL: "a command did not fit its buffer",
    ResultCode.ERR_COMMAND_7: "command status 5",
}


class PortStatus(enum.IntEnum):
    """What a port's operation returns to the library: 0 for success."""

    OK = 0x00000000
    ERR_GENERAL = 0x80000000
    ERR_NOT_OPEN = 0x80000001
    ERR_OPEN = 0x80000002
    NO_DATA = 0x80000003
    ERR_NO_MEMORY = 0x80000004
    ERR_IO = 0x80000005
    ERR_OFFLINE = 0x80000006
    STALLED = 0x80000007
    ERR_COVER = 0x80000008
    ERR_PAPER = 0x80000009
    ERR_DEVICE = 0x8000000A
    ERR_IN_USE = 0x8000000B
    ERR_CLOSED = 0x8000000C
    MORE_DATA = 0x8000000D


class AutocutError(Exception):
    """An export returned something other than ResultCode.OK.

    code is the ResultCode (or the plain number if the library returned one
    this module does not know), meaning says it in words, and operation names
    the export. partial holds what a read that failed in part did deliver.
    """

    def __init__(self, operation, code, partial=None):
        try:
            code = ResultCode(code)
            name, meaning = code.name, MEANINGS[code]
        except ValueError:
            name, meaning = "UNKNOWN_RESULT", "a result this module does not know"
        super().__init__(f"{operation}: {name} ({int(code)}): {meaning}")
        self.operation = operation
        self.code = code
        self.meaning = meaning
        self.partial = partial
