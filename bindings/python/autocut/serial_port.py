"""A port over a serial line (8N1, no flow control) through pyserial."""
import serial

from .stream_port import StreamPort


class SerialPort(StreamPort):
    """Opens the line on the first command and again after it failed."""

    def __init__(self, device, baudrate=38400, timeout=3.0, gap=None):
        # Slow lines leave longer gaps inside one reply: allow ten characters' time.
        super().__init__(timeout, gap if gap is not None else max(0.02, 10 * 10 / baudrate))
        self.device, self.baudrate = device, baudrate
        self._line = None

    def __str__(self):
        return f"serial:{self.device}?baud={self.baudrate}"

    def _connect(self, timeout):
        try:
            self._line = serial.Serial(self.device, self.baudrate, timeout=timeout, write_timeout=timeout)
        except serial.SerialException as error:
            raise OSError(str(error)) from error

    def _connected(self):
        return self._line is not None

    def _disconnect(self):
        self._line.close()
        self._line = None

    def _read_some(self, capacity, timeout):
        try:
            self._line.timeout = timeout
            data = self._line.read(1)
            if data:
                data += self._line.read(min(self._line.in_waiting, capacity - 1))
            return data
        except serial.SerialException as error:
            raise OSError(str(error)) from error

    def _write_some(self, data, timeout):
        try:
            self._line.write_timeout = timeout
            return self._line.write(data)
        except serial.SerialTimeoutException:
            return 0
        except serial.SerialException as error:
            raise OSError(str(error)) from error
