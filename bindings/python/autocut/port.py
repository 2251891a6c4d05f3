"""The port: a Python object the library reaches through a table of six C functions."""
import ctypes
import struct
import sys

from .results import PortStatus

_Status = ctypes.c_uint32
_Count = ctypes.POINTER(ctypes.c_uint32)

if sys.platform == "win32" and struct.calcsize("P") == 4:
    # The port's operations are thiscall there, which ctypes cannot make.
    _SLOT = None
else:
    _SLOT = ctypes.CFUNCTYPE
    _NoArgs = _SLOT(_Status, ctypes.c_void_p)
    _Read = _SLOT(_Status, ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint8), ctypes.c_uint32, _Count, ctypes.c_int32)
    _Write = _SLOT(_Status, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32, _Count, ctypes.c_int32)

    class _Table(ctypes.Structure):
        _fields_ = [("reserved0", _NoArgs), ("read", _Read), ("write", _Write), ("query_state", _NoArgs),
                    ("reserved4", _NoArgs), ("clear_input", _NoArgs)]

    class _Object(ctypes.Structure):
        _fields_ = [("vtbl", ctypes.POINTER(_Table))]


def first_to_raise(kept, error):
    """Of an exception kept and a new one, the one to raise when the export
    has returned: the first, unless the new one is a KeyboardInterrupt or a
    SystemExit (no Exception) and the first is not: those must get through."""
    if kept is None or (isinstance(kept, Exception) and not isinstance(error, Exception)):
        return error
    return kept


class PrinterPort:
    """Derive from this and implement read, write, query_state and clear_input.

    The library calls them on the thread of the running operation, one at a
    time. An exception in one of them never reaches the library: the call
    gives PortStatus.ERR_GENERAL and the Printer raises the exception once the
    operation has returned (KeyboardInterrupt and SystemExit as they are). The
    port must outlive every Printer made with it; a Printer keeps a reference
    to it for that.

    last_error is the port's own account of its last failure, in words; a
    Printer empties it before each operation and puts it in the AutocutError.
    """

    last_error = ""

    def __init__(self):
        if _SLOT is None:
            raise NotImplementedError(
                "32-bit Windows calls the port's operations as thiscall, which ctypes cannot create; "
                "see the binding's README")
        self._pending = None
        # Kept as attributes: the library holds only raw addresses, and a
        # collected callback object would leave it calling freed code.
        self._table = _Table(_NoArgs(self._reserved), _Read(self._read_slot), _Write(self._write_slot),
                             _NoArgs(self._guard(self.query_state)), _NoArgs(self._reserved),
                             _NoArgs(self._guard(self.clear_input)))
        self._object = _Object(ctypes.pointer(self._table))

    # -- what a port implements ------------------------------------------
    def read(self, capacity):
        """Returns (status, bytes): at most capacity bytes of the reply and
        PortStatus.OK when the reply is complete, MORE_DATA when more is
        pending, NO_DATA when nothing came."""
        raise NotImplementedError

    def write(self, data):
        """Returns (status, count): how many bytes from the start of data the
        port took; PortStatus.STALLED when the printer takes no more now."""
        raise NotImplementedError

    def query_state(self):
        """PortStatus.OK when a command may be sent now."""
        raise NotImplementedError

    def clear_input(self):
        """Drops pending input; the library ignores the status."""
        raise NotImplementedError

    # -- what the library calls -------------------------------------------
    @property
    def address(self):
        """The address the library is given (what Initialize takes)."""
        return ctypes.addressof(self._object)

    def take_pending_error(self):
        """The first exception an operation raised since the last call, or None."""
        error, self._pending = self._pending, None
        return error

    def _failed(self, error):
        self._pending = first_to_raise(self._pending, error)
        return PortStatus.ERR_GENERAL

    def _guard(self, operation):
        def slot(_self):
            try:
                return int(operation())
            except BaseException as error:  # noqa: B902 - nothing may unwind into C
                return self._failed(error)

        return slot

    @staticmethod
    def _reserved(_self):
        return PortStatus.OK

    def _read_slot(self, _self, buffer, capacity, count, _arg):
        count[0] = 0
        try:
            status, data = self.read(capacity)
            if len(data) > capacity:
                raise ValueError(f"{type(self).__name__}.read gave {len(data)} bytes for {capacity}")
            ctypes.memmove(buffer, data, len(data))
            count[0] = len(data)
            return int(status)
        except BaseException as error:  # noqa: B902
            return self._failed(error)

    def _write_slot(self, _self, data, length, count, _arg):
        count[0] = 0
        try:
            status, taken = self.write(ctypes.string_at(data, length))
            if not 0 <= taken <= length:
                raise ValueError(f"{type(self).__name__}.write took {taken} of {length} bytes")
            count[0] = taken
            return int(status)
        except BaseException as error:  # noqa: B902
            return self._failed(error)
