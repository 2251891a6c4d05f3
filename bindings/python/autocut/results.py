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
    # The configuration library's own.
    ERR_DOCUMENT = -9980
    ERR_OUTPUT_TOO_SMALL = -9981
    ERR_NOT_APPLICABLE = -9982
    ERR_NOT_CONFIRMED = -9983
    ERR_INTERRUPTED = -9984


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
    ResultCode.ERR_DOCUMENT: "the document is not a valid configuration document",
    ResultCode.ERR_OUTPUT_TOO_SMALL: "the output buffer cannot hold what the call may write",
    ResultCode.ERR_NOT_APPLICABLE: "the document cannot be applied to what the printer holds",
    ResultCode.ERR_NOT_CONFIRMED: "every write was taken, but the printer reads back otherwise",
    ResultCode.ERR_INTERRUPTED: "stopped between two units before the printer reached the document",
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
    the export. detail is the port's own account of the failure ("cannot
    connect to tcp://192.0.2.10:9100: Connection refused") or None; the
    message gives it too. partial holds what a read that failed in part did
    deliver; outcome, for apply, the library's outcome (a dict).
    """

    def __init__(self, operation, code, partial=None, detail=None, account=None, outcome=None):
        try:
            code = ResultCode(code)
            name, meaning = code.name, MEANINGS[code]
        except ValueError:
            name, meaning = "UNKNOWN_RESULT", "a result this module does not know"
        message = f"{operation}: {name} ({int(code)}): {meaning}"
        if account and account != meaning:
            message += f": {account}"
        if detail:
            message += f" ({detail})"
        super().__init__(message)
        self.operation = operation
        self.code = code
        self.meaning = meaning
        self.detail = detail or None
        self.partial = partial
        self.outcome = outcome


class DocumentError(AutocutError, ValueError):
    """The configuration library refused the document (not JSON, an unknown
    field, a value out of range); nothing was sent. The message is the
    library's: the field as a path and the reason."""

    def __init__(self, operation, message):
        super().__init__(operation, ResultCode.ERR_DOCUMENT)
        self.args = (message,)
