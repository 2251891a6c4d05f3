"""The port contract over a byte stream, for the socket and serial ports."""
import time

from .port import PrinterPort
from .results import PortStatus

REPLY_END = 0x00


class LineClosed(Exception):
    """The other end closed the connection."""


class StreamPort(PrinterPort):
    """A port over a connection that a subclass opens, reads and writes.

    Each request gets one deadline, set when its command is written, so a
    silent printer costs one timeout per request and not one per read. A
    reply is complete once it ends with the protocol's NUL and the line has
    then been quiet for `gap` seconds (a NUL may also be a key code inside a
    logo reply, and the rest then follows at once).
    """

    def __init__(self, timeout=3.0, gap=0.02):
        super().__init__()
        self.timeout = timeout
        self.gap = gap
        self._deadline = 0.0

    # -- what a stream implements ----------------------------------------
    def _connect(self, timeout):
        raise NotImplementedError

    def _connected(self):
        raise NotImplementedError

    def _disconnect(self):
        raise NotImplementedError

    def _read_some(self, capacity, timeout):
        """What is there, waiting at most timeout for the first byte; b"" when nothing came."""
        raise NotImplementedError

    def _write_some(self, data, timeout):
        """How many bytes the line took, waiting at most timeout for room."""
        raise NotImplementedError

    # -- the contract ------------------------------------------------------
    def close(self):
        if self._connected():
            self._disconnect()

    def query_state(self):
        if not self._connected():
            try:
                self._connect(self.timeout)
            except OSError as error:
                self.last_error = f"cannot open {self}: {error}"
                return PortStatus.ERR_OPEN
            return PortStatus.OK
        # Nothing that came before the command answers it: a late reply to an
        # earlier request is dropped here.
        try:
            while self._read_some(4096, 0):
                pass
        except (OSError, LineClosed) as error:
            return self._broken("read", error)
        return PortStatus.OK

    def write(self, data):
        if not self._connected():
            return PortStatus.ERR_NOT_OPEN, 0
        try:
            taken = self._write_some(data, self.timeout)
        except (OSError, LineClosed) as error:
            return self._broken("write", error), 0
        # The reply to this command is due within the timeout from now.
        self._deadline = time.monotonic() + self.timeout
        return (PortStatus.OK if taken > 0 else PortStatus.STALLED), taken

    def read(self, capacity):
        if not self._connected():
            return PortStatus.ERR_NOT_OPEN, b""
        try:
            got = self._read_some(capacity, max(0.0, self._deadline - time.monotonic()))
        except (OSError, LineClosed) as error:
            return self._broken("read", error), b""
        if not got:
            return PortStatus.NO_DATA, b""
        while len(got) < capacity:
            try:
                more = self._read_some(capacity - len(got), self.gap)
            except (OSError, LineClosed):
                break  # what came is delivered; the next read reports the failure
            if not more:
                break
            got += more
        # Every reply ends with a NUL: without one, more of it is due.
        ended = got[-1] == REPLY_END and len(got) < capacity
        return (PortStatus.OK if ended else PortStatus.MORE_DATA), got

    def clear_input(self):
        if self._connected():
            try:
                while self._read_some(4096, 0):
                    pass
            except (OSError, LineClosed) as error:
                self._broken("clear", error)
        return PortStatus.OK

    def _broken(self, what, error):
        self.last_error = f"{what} on {self}: {error or 'connection closed by the printer'}"
        self._disconnect()
        return PortStatus.ERR_CLOSED if isinstance(error, LineClosed) else PortStatus.ERR_IO
