"""Ports written in Python that answer from a script: what the library does
with each status, and with a port that raises."""
import pytest

from autocut import AutocutError, PortStatus, Printer, PrinterPort, ResultCode, Select, StreamPort

# The request for setting 100 and the printer's reply that it holds 3.
ASK_SETTING_100 = bytes.fromhex("1d284502000664")
SETTING_100_IS_3 = b"7'100\x1f3\x00"


class ScriptedPort(PrinterPort):
    """Takes every write, answers the request for setting 100, and gives the
    statuses it is told to for the rest; the operation named by `raises`
    raises instead."""

    def __init__(self, query=PortStatus.OK, write=PortStatus.OK, read=PortStatus.NO_DATA, raises=None, errors=()):
        super().__init__()
        self.statuses = {"query": query, "write": write, "read": read}
        self.raises = raises
        self.errors = list(errors)  # what it raises, one a call; RuntimeError when none is left
        self.pending = b""
        self.calls = []

    def called(self, name):
        self.calls.append(name)
        if name == self.raises:
            raise self.errors.pop(0) if self.errors else RuntimeError(f"{name} broke")

    def query_state(self):
        self.called("query_state")
        return self.statuses["query"]

    def write(self, data):
        self.called("write")
        if data == ASK_SETTING_100:
            self.pending = SETTING_100_IS_3
        return self.statuses["write"], (len(data) if self.statuses["write"] == PortStatus.OK else 0)

    def read(self, capacity):
        self.called("read")
        reply, self.pending = self.pending, b""
        return (PortStatus.OK, reply) if reply else (self.statuses["read"], b"")

    def clear_input(self):
        self.called("clear_input")
        return PortStatus.OK


# What the library makes of a port status, seen through the Python port.
STATUSES = [
    ({"query": PortStatus.ERR_NOT_OPEN}, ResultCode.ERR_PORT_60),
    ({"query": PortStatus.ERR_OFFLINE}, ResultCode.ERR_PRINTER),
    ({"query": 0x12345678}, ResultCode.ERR_UNKNOWN),
    ({"write": PortStatus.ERR_IN_USE}, ResultCode.ERR_PORT_71),
    ({"write": PortStatus.ERR_CLOSED}, ResultCode.ERR_PORT_5000),
    ({"read": PortStatus.NO_DATA}, ResultCode.ERR_NO_RESPONSE),
    ({"read": PortStatus.ERR_PAPER}, ResultCode.ERR_PRINTER),
    ({"read": PortStatus.ERR_GENERAL}, ResultCode.ERR_UNKNOWN),
]


@pytest.mark.parametrize("statuses, code", STATUSES)
def test_a_port_status_gives_its_result(statuses, code):
    with Printer(ScriptedPort(**statuses)) as printer:
        with pytest.raises(AutocutError) as raised:
            printer.get_auto_cut_top_logo_setting_value()
    assert raised.value.code == code


def test_a_read_that_fails_in_part_keeps_what_came():
    with Printer(ScriptedPort()) as printer:
        with pytest.raises(AutocutError) as raised:
            printer.get_automatic_paper_cut_setting(Select.ALL)
    value, setting = raised.value.partial
    assert (raised.value.code, value, setting.selectMask) == (ResultCode.ERR_NO_RESPONSE, 3, Select.ALL)


@pytest.mark.parametrize("operation", ["query_state", "write", "read"])
def test_an_exception_in_the_port_fails_the_operation_and_is_kept(operation):
    with Printer(ScriptedPort(raises=operation)) as printer:
        with pytest.raises(AutocutError) as raised:
            printer.get_auto_cut_top_logo_setting_value()
    assert raised.value.code == ResultCode.ERR_UNKNOWN
    assert isinstance(raised.value.__cause__, RuntimeError)
    assert str(raised.value.__cause__) == f"{operation} broke"


def test_an_exception_in_clear_input_is_raised_though_the_library_ignores_it():
    with Printer(ScriptedPort(raises="clear_input")) as printer:
        with pytest.raises(RuntimeError, match="clear_input broke"):
            printer.set_clear_paper_cut_print_logo_setting(1)
        # Raised once, then forgotten: the next operation starts clean.
        assert printer.get_automatic_paper_cut_setting(0)[0] == 3


@pytest.mark.parametrize("reply, message", [
    (lambda capacity: (PortStatus.OK, b"x" * (capacity + 1)), "bytes for"),
    (lambda capacity: None, "cannot unpack"),
])
def test_a_read_that_breaks_the_contract_fails(reply, message):
    class Port(ScriptedPort):
        def read(self, capacity):
            return reply(capacity)

    with Printer(Port()) as printer:
        with pytest.raises(AutocutError) as raised:
            printer.get_auto_cut_top_logo_setting_value()
    assert raised.value.code == ResultCode.ERR_UNKNOWN
    assert message in str(raised.value.__cause__)


OPERATIONS = {
    "GetAutomaticPaperCutSetting": lambda p: p.get_automatic_paper_cut_setting(),
    "SetCloserToAutoCutSetting": lambda p: p.set_closer_to_auto_cut_setting(1),
    "SetPaperCutPrintLogoSetting": lambda p: p.set_paper_cut_print_logo_setting(p.empty_setting),
    "SetNotUseThisFunctionSetting": lambda p: p.set_not_use_this_function_setting(),
    "SetClearPaperCutPrintLogoSetting": lambda p: p.set_clear_paper_cut_print_logo_setting(0),
    "GetAutoCutTopLogoSettingValue": lambda p: p.get_auto_cut_top_logo_setting_value(),
    "GetAutoCutBottomLogoSettingValue": lambda p: p.get_auto_cut_bottom_logo_setting_value(),
}


@pytest.mark.parametrize("name", OPERATIONS)
def test_an_engine_without_a_port_gives_err_param_and_no_progress(name):
    from autocut import AutoCutLogoSetting

    seen = []
    with Printer(None) as printer:
        printer.empty_setting = AutoCutLogoSetting(selectMask=Select.ALL)
        printer.register_callback(seen.append)
        with pytest.raises(AutocutError) as raised:
            OPERATIONS[name](printer)
    assert (raised.value.operation, raised.value.code, seen) == (name, ResultCode.ERR_PARAM, [])


@pytest.mark.parametrize("call, error", [
    (lambda p: p.set_closer_to_auto_cut_setting(65536), ValueError),
    (lambda p: p.set_closer_to_auto_cut_setting(-1), ValueError),
    (lambda p: p.set_clear_paper_cut_print_logo_setting(2**31), ValueError),
    # The library would send the reset, clear nothing and report success.
    (lambda p: p.set_clear_paper_cut_print_logo_setting(3), ValueError),
    (lambda p: p.set_clear_paper_cut_print_logo_setting(-1), ValueError),
    (lambda p: p.set_clear_paper_cut_print_logo_setting(True), ValueError),
    (lambda p: p.set_paper_cut_print_logo_setting(None), TypeError),
])
def test_a_bad_argument_is_refused_before_anything_is_sent(call, error):
    port = ScriptedPort()
    with Printer(port) as printer:
        with pytest.raises(error):
            call(printer)
    assert port.calls == []


def test_a_closed_printer_refuses_operations_and_closes_once():
    printer = Printer(ScriptedPort())
    printer.close()
    printer.close()
    with pytest.raises(ValueError, match="closed"):
        printer.get_auto_cut_top_logo_setting_value()


# Ctrl-C and exit are raised as they are once the export has returned, never
# wrapped as an AutocutError, whether the operation failed (the top logo
# gets no reply here) or not (clearing a logo needs none).
READ_TOP = ("a failing read", lambda printer: printer.get_automatic_paper_cut_setting(Select.TOP))
CLEAR_TOP = ("a clear", lambda printer: printer.set_clear_paper_cut_print_logo_setting(1))


PLACES = [(where, operation) for operation in (READ_TOP, CLEAR_TOP)
          for where in ("query_state", "write", "read", "clear_input", "progress")
          if not (where == "read" and operation is CLEAR_TOP)]  # a clear reads nothing


@pytest.mark.parametrize("kind", [KeyboardInterrupt, SystemExit])
@pytest.mark.parametrize("where, operation", PLACES, ids=[f"{w} in {o[0]}" for w, o in PLACES])
def test_ctrl_c_and_exit_in_a_port_or_callback_get_through_as_they_are(kind, where, operation):
    error = kind(f"in {where}")
    port = ScriptedPort(raises=where, errors=[error])
    with Printer(port) as printer:
        if where == "progress":
            printer.register_callback(lambda percent: port.called("progress"))
        with pytest.raises(kind) as raised:
            operation[1](printer)
        assert raised.value is error
        # Raised once, then forgotten: the next operation starts clean.
        port.raises = None
        assert printer.get_automatic_paper_cut_setting(0)[0] == 3


def test_ctrl_c_after_another_exception_still_gets_through():
    interrupt = KeyboardInterrupt()
    with Printer(ScriptedPort(raises="query_state", errors=[RuntimeError("first"), interrupt])) as printer:
        with pytest.raises(KeyboardInterrupt) as raised:
            printer.get_automatic_paper_cut_setting(Select.TOP)  # two requests: two query_states
    assert raised.value is interrupt


class LineWithALateReply(StreamPort):
    """A line on which a late reply, of setting 100 as it was, waits when the
    next command goes out."""

    def __init__(self):
        super().__init__(timeout=0.5)
        self.waiting = [b"7'100\x1f9\x00"]

    def _connect(self, timeout):
        pass

    def _connected(self):
        return True

    def _disconnect(self):
        pass

    def _read_some(self, capacity, timeout):
        return self.waiting.pop(0) if self.waiting else b""

    def _write_some(self, data, timeout):
        if data == ASK_SETTING_100:
            self.waiting.append(SETTING_100_IS_3)
        return len(data)


def test_the_stream_port_drops_a_late_reply_before_the_next_command():
    with Printer(LineWithALateReply()) as printer:
        assert printer.get_automatic_paper_cut_setting(0)[0] == 3
