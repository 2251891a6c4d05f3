"""The flag that ends Printer.apply between two units of writes."""
import ctypes


class StopFlag:
    """Set it from the progress callback or from another thread: apply then
    starts no further unit (the one under way runs to its end, so no logo
    is left cleared), reads the printer back and raises AutocutError with
    ERR_INTERRUPTED and the outcome. Unlike a threading.Event, the library
    reads it itself, between units, without waiting for a progress report."""

    def __init__(self):
        self._flag = ctypes.c_int32(0)

    def set(self):
        self._flag.value = 1

    def clear(self):
        self._flag.value = 0

    def is_set(self):
        return self._flag.value != 0
