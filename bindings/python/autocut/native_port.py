"""A port that the configuration library opens by address, as autocutctl takes them."""
import ctypes

from . import library

_ERROR_CAPACITY = 1024


class NativePort:
    """The library's own port for tcp://HOST[:PORT], serial:DEVICE[?OPTIONS]
    or usb:... (where the platform has it). Nothing is connected until the
    first call that needs the printer; timeout (seconds, None for the
    library's 3) is how long each request waits for its reply.

    Usable by Printer like a port written in Python, and closable: close()
    (or the end of a with-block) gives it back to the library once no Printer
    uses it any more. On 32-bit Windows, where ports written in Python cannot
    be made, these are the ports there are.
    """

    last_error = ""  # the library keeps its port's reasons: they come in the safe calls' outcomes

    def __init__(self, address, timeout=None, library_path=None):
        if not isinstance(address, str):
            raise TypeError(f"an address is a string, not {address!r}")
        if "\0" in address:
            raise ValueError(f"the address {address!r} holds a NUL character")
        if timeout is None:
            milliseconds = 0
        else:
            milliseconds = round(timeout * 1000)
            if not 0 < milliseconds <= 0xFFFFFFFF:
                raise ValueError(f"the timeout is from 0.001 to {0xFFFFFFFF / 1000} seconds, not {timeout!r}")
        self._lib = library.load_config(library_path)
        self._address = address
        self._users = 0
        self._closing = False
        error = ctypes.create_string_buffer(_ERROR_CAPACITY)
        self._handle = self._lib.OpenPrinterPort(address.encode("utf-8"), milliseconds, error, len(error))
        if not self._handle:
            # The library's reason names the address: 'bad port address "tcp://": no host'.
            raise ValueError(error.value.decode("utf-8", "replace") or f"cannot open {address}")

    def __str__(self):
        return self._address

    @property
    def address(self):
        """The address the library is given (what Initialize takes)."""
        if self._handle is None:
            raise ValueError(f"the port {self._address} is closed")
        return self._handle

    def take_pending_error(self):
        """Ports of the library raise nothing into Python."""
        return None

    def close(self):
        """Closes the port now, or, while a Printer still uses it, when the last one is closed."""
        self._closing = True
        if self._users == 0:
            self._release()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        try:
            self._release()
        except Exception:  # noqa: BLE001 - at interpreter exit the library may be gone already
            pass

    def _attach(self):
        self.address  # refuses a closed port
        self._users += 1

    def _detach(self):
        self._users -= 1
        if self._closing and self._users == 0:
            self._release()

    def _release(self):
        if getattr(self, "_handle", None):
            self._lib.ClosePrinterPort(self._handle)
        self._handle = None


def open_port(address, timeout=None):
    """The library's port for an address: open_port("serial:/dev/ttyUSB0?baud=9600")."""
    return NativePort(address, timeout)
