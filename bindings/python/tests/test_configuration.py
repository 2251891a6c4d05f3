"""The safe calls against libautocut-config and autocut-sim, over TCP and the
pseudo-terminal: read, diff, apply, dry runs, stops, refused documents and
addresses."""
import json

import pytest

from autocut import AutocutError, DocumentError, Printer, ResultCode, StopFlag, open_port

SEED = {"schema": 1, "cutSetting": 3,
        "top": {"keyCode1": 0x20, "keyCode2": 0x21, "alignment": 1, "lineCount": 5},
        "bottom": {"keyCode1": 0x41, "keyCode2": 0, "alignment": 2},
        "extended30": True, "extended40": False, "extended41": True, "extended42": False, "extended43": True}


def address(sim, transport):
    return f"tcp://{sim.address[0]}:{sim.address[1]}" if transport == "tcp" else f"serial:{sim.device}"


@pytest.fixture
def printer(sim, transport):
    with open_port(address(sim, transport)) as port, Printer(port) as printer:
        yield printer


def test_get_configuration_reads_the_whole_document(printer):
    assert printer.get_configuration() == SEED


@pytest.mark.parametrize("desired", [{"schema": 1, "cutSetting": 258}, '{"schema": 1, "cutSetting": 258}'],
                         ids=["dict", "JSON"])
def test_applying_the_cut_setting_keeps_the_logos(printer, desired):
    outcome = printer.apply(desired)
    assert (outcome["outcome"], outcome["result"], outcome["code"]) == ("changed", "RESULT_OK", 1)
    assert outcome["changes"] == [{"field": "cutSetting", "from": 3, "to": 258}]
    assert (outcome["unmet"], outcome["cleared"], outcome["atRisk"], outcome["mayBeInSettingMode"]) == ([], [], [], False)
    assert outcome["configuration"] == dict(SEED, cutSetting=258)
    # Read back on their own, the logos are as they were.
    assert printer.get_auto_cut_top_logo_setting_value().astuple() == (0x20, 0x21, 1, 5)
    assert printer.get_auto_cut_bottom_logo_setting_value().astuple() == (0x41, 0, 2, 0)
    assert printer.apply(desired)["outcome"] == "unchanged"


def test_a_dry_run_plans_and_writes_nothing(printer):
    seen = []
    outcome = printer.apply({"schema": 1, "cutSetting": 258, "top": None}, dry_run=True, progress=seen.append)
    assert outcome["outcome"] == "planned"
    assert outcome["changes"] == [{"field": "cutSetting", "from": 3, "to": 258},
                                  {"field": "top", "from": SEED["top"], "to": None}]
    assert outcome["plan"]
    assert printer.get_configuration() == SEED


def test_diff_says_what_differs_and_writes_nothing(printer):
    diff = printer.diff({"schema": 1, "cutSetting": 258, "top": {"alignment": 2}, "extended30": True})
    assert diff["differs"] is True
    assert diff["changes"] == [{"field": "cutSetting", "current": 3, "desired": 258},
                               {"field": "top.alignment", "current": 1, "desired": 2}]
    assert printer.get_configuration() == SEED
    same = printer.diff(json.dumps(SEED))
    assert (same["differs"], same["changes"]) == (False, [])


@pytest.mark.parametrize("document, reason", [
    ('{"schema":1,"cutsetting":3}', "cutsetting: unknown field"),
    ({"schema": 1, "top": {"alignment": 3}}, "top.alignment: must be an integer from 0 to 2, not 3"),
    ({"schema": 2, "cutSetting": 3}, "schema: must be 1, not 2"),
    ('{"schema":1,"cutSetting":', "not JSON"),
])
def test_a_bad_document_gives_the_document_error_and_changes_nothing(printer, document, reason):
    for call in (printer.apply, printer.diff):
        with pytest.raises(DocumentError) as raised:
            call(document)
        assert raised.value.code == ResultCode.ERR_DOCUMENT
        assert reason in str(raised.value)
    assert printer.get_configuration() == SEED


@pytest.mark.parametrize("document, error, message", [
    # The library would read {"schema":1} and apply it.
    ('{"schema":1}\0{"cutSetting":0}', ValueError, "NUL character at offset 12"),
    ({"schema": 1, "cutSetting": float("nan")}, ValueError, "not JSON compliant"),
    (b'{"schema":1}', TypeError, "a dict or its JSON text, not bytes"),
])
def test_a_document_the_library_cannot_take_is_refused_before_it_is_sent(printer, document, error, message):
    with pytest.raises(error, match=message):
        printer.apply(document)


def test_progress_rises_to_one_hundred(printer):
    seen = []
    printer.apply({"schema": 1, "cutSetting": 258}, progress=seen.append)
    assert seen == sorted(seen) and (seen[0], seen[-1]) == (0, 100)


CUT = {"schema": 1, "cutSetting": 258}
# Two units: setting 100 with both logos cleared by the same write, then item 40.
TWO_UNITS = {"schema": 1, "cutSetting": 258, "top": None, "bottom": None, "extended40": True}
STOPS = {
    # Nothing is sent.
    "before the run": (CUT, False, "interrupted", ["cutSetting"], SEED),
    # The one unit, setting 100 and the logos it clears written back, is never cut.
    "inside the only unit": (CUT, True, "changed", [], dict(SEED, cutSetting=258)),
    "after the first unit": (TWO_UNITS, True, "interrupted", ["extended40"],
                             dict(SEED, cutSetting=258, top=None, bottom=None)),
}


@pytest.mark.parametrize("desired, from_progress, ended, unmet, held", STOPS.values(), ids=STOPS.keys())
def test_a_stop_ends_the_run_between_units_never_inside_one(printer, desired, from_progress, ended, unmet, held):
    stop = StopFlag()
    if not from_progress:
        stop.set()

    def report(percent):
        if percent > 0:
            stop.set()

    if ended == "interrupted":
        with pytest.raises(AutocutError) as raised:
            printer.apply(desired, progress=report, stop=stop)
        assert raised.value.code == ResultCode.ERR_INTERRUPTED
        outcome = raised.value.outcome
    else:
        outcome = printer.apply(desired, progress=report, stop=stop)
    assert (outcome["outcome"], outcome["unmet"]) == (ended, unmet)
    assert (outcome["cleared"], outcome["atRisk"], outcome["mayBeInSettingMode"]) == ([], [], False)
    assert outcome["configuration"] == held
    assert printer.get_configuration() == held


def test_an_opened_port_serves_the_raw_exports_too(printer):
    assert printer.get_automatic_paper_cut_setting()[0] == 3


def test_a_closed_tcp_port_says_connection_refused(start_sim):
    sim = start_sim()
    sim.stop()
    with open_port(address(sim, "tcp"), timeout=0.3) as port, Printer(port) as printer:
        with pytest.raises(AutocutError) as read:
            printer.get_configuration()
        assert read.value.code == ResultCode.ERR_PORT_60
        assert "Connection refused" in read.value.detail
        assert read.value.meaning in str(read.value) and "Connection refused" in str(read.value)
        with pytest.raises(AutocutError) as applied:
            printer.apply({"schema": 1, "cutSetting": 1})
    assert "Connection refused" in str(applied.value)
    assert (applied.value.outcome["outcome"], applied.value.outcome["unmet"]) == ("failed", ["cutSetting"])


@pytest.mark.parametrize("address, reason", [
    ("lpt1:", "expected tcp://HOST[:PORT], serial:DEVICE[?OPTIONS] or usb:[VID:PID[/SERIAL]|PATH]"),
    ("tcp://", "no host"),
    ("serial:/dev/null?baud=abc", "unsupported baud rate abc"),
])
def test_an_address_the_library_cannot_open_is_refused(address, reason):
    with pytest.raises(ValueError) as raised:
        open_port(address)
    assert str(raised.value).startswith(f'bad port address "{address}": {reason}')


def test_a_printer_keeps_a_closed_port_until_it_is_closed(sim):
    port = open_port(address(sim, "tcp"))
    with Printer(port) as printer:
        port.close()
        assert printer.get_configuration()["cutSetting"] == 3
    with pytest.raises(ValueError, match="closed"):
        Printer(port)
