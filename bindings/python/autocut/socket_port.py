"""A port over raw TCP, as network receipt printers take it (port 9100)."""
import select
import socket

from .stream_port import LineClosed, StreamPort


class SocketPort(StreamPort):
    """Connects on the first command and again after the connection broke."""

    def __init__(self, host, port=9100, timeout=3.0, gap=0.02):
        super().__init__(timeout, gap)
        self.host, self.port = host, port
        self._socket = None

    def __str__(self):
        return f"tcp://{self.host}:{self.port}"

    def _connect(self, timeout):
        self._socket = socket.create_connection((self.host, self.port), timeout=timeout)
        self._socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self._socket.setblocking(False)

    def _connected(self):
        return self._socket is not None

    def _disconnect(self):
        self._socket.close()
        self._socket = None

    def _read_some(self, capacity, timeout):
        if not select.select([self._socket], [], [], timeout)[0]:
            return b""
        try:
            data = self._socket.recv(capacity)
        except BlockingIOError:
            return b""
        if not data:
            raise LineClosed()
        return data

    def _write_some(self, data, timeout):
        if not select.select([], [self._socket], [], timeout)[1]:
            return 0
        try:
            return self._socket.send(data)
        except BlockingIOError:
            return 0
