"""Every export against autocut-sim, over TCP and over its pseudo-terminal."""
import gc

import pytest

from autocut import AutoCutLogoSetting, AutocutError, ClearSelector, LogoSettingValue, Printer, ResultCode, Select


def logo(key1, key2, alignment, lines=0):
    return LogoSettingValue(keyCode1=key1, keyCode2=key2, alignment=alignment, lineCount=lines)


def test_reads_give_what_the_printer_holds(printer):
    value, setting = printer.get_automatic_paper_cut_setting(Select.ALL)
    assert value == 3
    assert setting.top.astuple() == (0x20, 0x21, 1, 5)
    assert setting.bottom.astuple() == (0x41, 0x00, 2, 0)
    assert setting.extended() == (1, 0, 1, 0, 1)
    assert printer.get_auto_cut_top_logo_setting_value().astuple() == (0x20, 0x21, 1, 5)
    # The bottom logo's second key code is 0: a NUL inside the reply.
    assert printer.get_auto_cut_bottom_logo_setting_value().astuple() == (0x41, 0x00, 2, 0)


def test_a_read_fills_only_the_selected_parts(printer):
    value, setting = printer.get_automatic_paper_cut_setting(Select.BOTTOM)
    assert (value, setting.top.astuple(), setting.bottom.astuple()) == (3, (0, 0, 0, 0), (0x41, 0, 2, 0))
    assert setting.extended() == (0, 0, 0, 0, 0)
    assert setting.selectMask == Select.BOTTOM


def both_logos(top, bottom, mask):
    return AutoCutLogoSetting(top=top, bottom=bottom, extended41=0, extended43=7, selectMask=mask)


# Each write, then what the printer saved: setting 100, top, bottom, extended 30..43.
SEED_TOP = {"keyCode1": 0x20, "keyCode2": 0x21, "alignment": 1, "lineCount": 5}
SEED_BOTTOM = {"keyCode1": 0x41, "keyCode2": 0, "alignment": 2}
SEED_EXTENDED = [1, 0, 1, 0, 1]
WRITES = {
    "set_closer_to_auto_cut_setting": (lambda p: p.set_closer_to_auto_cut_setting(65535),
                                       (65535, None, None, SEED_EXTENDED)),
    "set_not_use_this_function_setting": (lambda p: p.set_not_use_this_function_setting(),
                                          (None, None, None, SEED_EXTENDED)),
    "clear both": (lambda p: p.set_clear_paper_cut_print_logo_setting(ClearSelector.BOTH),
                   (3, None, None, SEED_EXTENDED)),
    "clear top": (lambda p: p.set_clear_paper_cut_print_logo_setting(ClearSelector.TOP),
                  (3, None, SEED_BOTTOM, SEED_EXTENDED)),
    "clear bottom": (lambda p: p.set_clear_paper_cut_print_logo_setting(2), (3, SEED_TOP, None, SEED_EXTENDED)),
    "set top and two items": (
        lambda p: p.set_paper_cut_print_logo_setting(
            both_logos(logo(1, 0, 2, 200), logo(9, 9, 1), Select.TOP | Select.EXT41 | Select.EXT43)),
        (3, {"keyCode1": 1, "keyCode2": 0, "alignment": 2, "lineCount": 200}, SEED_BOTTOM, [1, 0, 0, 0, 1])),
    "set both logos": (
        lambda p: p.set_paper_cut_print_logo_setting(
            both_logos(logo(7, 8, 0, 1), logo(0, 0x42, 1, 99), Select.TOP | Select.BOTTOM)),
        (3, {"keyCode1": 7, "keyCode2": 8, "alignment": 0, "lineCount": 1},
         {"keyCode1": 0, "keyCode2": 0x42, "alignment": 1}, SEED_EXTENDED)),
    # Clearing both logos in one call also writes 0 to setting 100.
    "set both logos empty": (
        lambda p: p.set_paper_cut_print_logo_setting(both_logos(logo(0, 0, 0), logo(0, 0, 0), Select.TOP | Select.BOTTOM)),
        (None, None, None, SEED_EXTENDED)),
}


@pytest.mark.parametrize("write", WRITES.values(), ids=WRITES.keys())
def test_a_write_reaches_the_printer(sim, printer, write):
    operation, (value, top, bottom, extended) = write
    operation(printer)
    printer.get_auto_cut_top_logo_setting_value()  # a reply: every command has been taken
    saved = sim.final_state()["configuration"]
    assert saved["cutSetting"] == (value or 0)
    assert (saved["top"], saved["bottom"]) == (top, bottom)
    assert [saved["extended" + code] for code in ("30", "40", "41", "42", "43")] == [bool(on) for on in extended]


PROGRESS = {
    "get_automatic_paper_cut_setting": (lambda p: p.get_automatic_paper_cut_setting(), [0, 25, 50, 75, 100]),
    "get_auto_cut_top_logo_setting_value": (lambda p: p.get_auto_cut_top_logo_setting_value(), [0, 100]),
    "get_auto_cut_bottom_logo_setting_value": (lambda p: p.get_auto_cut_bottom_logo_setting_value(), [0, 100]),
    "set_closer_to_auto_cut_setting": (lambda p: p.set_closer_to_auto_cut_setting(1),
                                       [0, 33, 66, 10, 30, 80, 100, 100]),
    "set_not_use_this_function_setting": (lambda p: p.set_not_use_this_function_setting(),
                                          [0, 33, 66, 10, 30, 80, 100, 100]),
    "set_clear_paper_cut_print_logo_setting": (lambda p: p.set_clear_paper_cut_print_logo_setting(0), [0, 50, 100]),
    "set_paper_cut_print_logo_setting": (
        lambda p: p.set_paper_cut_print_logo_setting(AutoCutLogoSetting(selectMask=Select.TOP | Select.BOTTOM)),
        [0, 10, 40, 70, 80, 10, 30, 80, 100, 100]),
}


@pytest.mark.parametrize("case", PROGRESS.values(), ids=PROGRESS.keys())
def test_progress_reports_come_in_order(printer, case):
    operation, expected = case
    seen = []
    printer.register_callback(seen.append)
    operation(printer)
    assert seen == expected
    printer.unregister_callback()
    operation(printer)
    assert seen == expected


def test_a_collection_in_the_middle_of_an_operation_changes_nothing(sim, transport):
    seen = []

    def collect(percent):
        seen.append(percent)
        gc.collect()

    # Neither the port nor the callback is held anywhere but in the Printer.
    printer = Printer(sim.port(transport))
    printer.register_callback(collect)
    gc.collect()
    assert printer.get_automatic_paper_cut_setting()[0] == 3
    printer.set_closer_to_auto_cut_setting(9)
    assert printer.get_automatic_paper_cut_setting(Select.TOP)[0] == 9
    assert seen[-5:] == [0, 25, 50, 75, 100]
    printer.close()


def test_an_exception_in_the_callback_is_raised_after_the_operation(printer):
    def fail(percent):
        raise KeyError(percent)

    printer.register_callback(fail)
    with pytest.raises(KeyError) as raised:
        printer.set_clear_paper_cut_print_logo_setting(1)
    assert raised.value.args == (0,)  # the first report's; the operation ran to its end
    printer.unregister_callback()
    assert printer.get_auto_cut_top_logo_setting_value().astuple() == (0, 0, 0, 0)


# Faults of the printer: the result each operation gives, over both lines.
FAULTS = [
    ("no-ack", lambda p: p.set_closer_to_auto_cut_setting(5), ResultCode.ERR_PRINTER),
    ("silent", lambda p: p.get_auto_cut_top_logo_setting_value(), ResultCode.ERR_NO_RESPONSE),
    ("silent", lambda p: p.set_not_use_this_function_setting(), ResultCode.ERR_NO_RESPONSE),
]


@pytest.mark.parametrize("faults, operation, code", FAULTS, ids=[f[0] for f in FAULTS])
def test_a_fault_of_the_printer_gives_its_result(start_sim, transport, faults, operation, code):
    sim = start_sim(faults)
    with Printer(sim.port(transport, timeout=0.3)) as printer:
        with pytest.raises(AutocutError) as raised:
            operation(printer)
    assert raised.value.code == code
    assert raised.value.meaning in str(raised.value)
    assert sim.final_state()["configuration"]["cutSetting"] == 3


def test_a_reply_in_pieces_is_collected_whole(start_sim, transport):
    # Replies broken up so that one piece ends at the NUL key code of the
    # bottom logo: a port that stopped at the first NUL would cut the reply.
    sim = start_sim("read-chunk=7")
    with Printer(sim.port(transport)) as printer:
        assert printer.get_auto_cut_bottom_logo_setting_value().astuple() == (0x41, 0, 2, 0)


def test_junk_before_a_reply_is_skipped(start_sim, transport):
    sim = start_sim("junk=5")
    with Printer(sim.port(transport)) as printer:
        value, setting = printer.get_automatic_paper_cut_setting()
    assert (value, setting.top.astuple(), setting.extended()) == (3, (0x20, 0x21, 1, 5), (1, 0, 1, 0, 1))


def test_no_printer_at_the_address_gives_err_port_60(start_sim, transport):
    sim = start_sim()
    port = sim.port(transport, timeout=0.3)
    sim.stop()
    with Printer(port) as printer:
        with pytest.raises(AutocutError) as raised:
            printer.get_automatic_paper_cut_setting()
    assert raised.value.code == ResultCode.ERR_PORT_60
    assert port.last_error.startswith("cannot open")
    # The port's reason is in the exception, beside the result's meaning.
    assert raised.value.detail == port.last_error
    assert str(raised.value).endswith(f"{raised.value.meaning} ({port.last_error})")
    if transport == "tcp":
        assert "Connection refused" in str(raised.value)
    # Every step ran and failed: nothing was filled in.
    assert raised.value.partial[0] == 0
