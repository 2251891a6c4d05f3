"""One engine of the library around one port, and the configuration
library's safe calls on the same port."""
import ctypes
import enum
import json

from . import library
from .port import first_to_raise
from .records import AutoCutLogoSetting, LogoSettingValue, Select
from .results import AutocutError, DocumentError, ResultCode
from .stop_flag import StopFlag


class ClearSelector(enum.IntEnum):
    """Which logos set_clear_paper_cut_print_logo_setting clears."""

    BOTH = 0
    TOP = 1
    BOTTOM = 2


class Printer:
    """The eleven exports on one engine, and the safe calls get_configuration,
    diff and apply. Operations raise AutocutError for any result but
    ResultCode.OK, with the port's reason in its message and detail; an
    exception raised by the port or the progress callback during an operation
    is raised once it has returned: a KeyboardInterrupt or SystemExit as it
    is, whatever the result, any other as the cause of the AutocutError when
    the operation failed.

    The raw writes are coupled: set_closer_to_auto_cut_setting and
    set_not_use_this_function_setting clear both logos before they write
    setting 100, set_paper_cut_print_logo_setting with both logos cleared
    also zeroes setting 100. apply keeps what must stay.

    One Printer serves one operation at a time. Use it in a with-block or
    call close(): the engine is destroyed then, before the port may go.
    """

    def __init__(self, port, library_path=None, config_library_path=None):
        self._lib = library.load(library_path)
        self._config_path = config_library_path
        self._port = port  # kept alive as long as the engine
        self._callback = None
        self._callback_error = None
        self._progress = None
        address = port.address if port is not None else None
        handle = self._lib.Initialize(address)
        if not handle:
            raise MemoryError("Initialize: the library could not make an engine")
        self._handle = ctypes.c_void_p(handle)
        self._address = address
        if hasattr(port, "_attach"):
            port._attach()

    def close(self):
        """Destroys the engine; nothing is sent. A second call does nothing."""
        if getattr(self, "_handle", None) is not None:
            self._lib.Finalize(ctypes.byref(self._handle))
            self._handle = None
            if hasattr(self._port, "_detach"):
                self._port._detach()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:  # noqa: BLE001 - at interpreter exit the library may be gone already
            pass

    # -- progress -----------------------------------------------------------
    def register_callback(self, progress):
        """progress(percent) is called during every later operation; None removes it."""
        if progress is None:
            self.unregister_callback()
            return
        callback = library.ProgressCallback(self._on_progress)
        # The context must not be NULL; the callback is bound to self anyway.
        self._check("RegisterCallback", self._lib.RegisterCallback(self._engine(), callback, self._engine()))
        self._callback, self._progress = callback, progress  # the library holds only its address

    def unregister_callback(self):
        self._check("UnregisterCallback", self._lib.UnregisterCallback(self._engine()))
        self._callback = self._progress = None

    def _on_progress(self, percent, _context):
        try:
            self._progress(percent)
        except BaseException as error:  # noqa: B902 - nothing may unwind into C
            self._callback_error = first_to_raise(self._callback_error, error)
        return 0

    # -- the operations -------------------------------------------------------
    def get_automatic_paper_cut_setting(self, select=Select.ALL):
        """Setting 100 and the selected logo settings: (value, AutoCutLogoSetting).
        When some parts fail, AutocutError.partial holds what was read."""
        setting = AutoCutLogoSetting(selectMask=int(select))
        value = ctypes.c_uint16(0)
        self._run("GetAutomaticPaperCutSetting", self._lib.GetAutomaticPaperCutSetting, ctypes.byref(setting),
                  ctypes.byref(value), partial=lambda: (value.value, setting))
        return value.value, setting

    def set_closer_to_auto_cut_setting(self, value):
        """Clears both logos and writes value (0 to 65535) to setting 100."""
        if not isinstance(value, int) or not 0 <= value <= 0xFFFF:
            raise ValueError(f"setting 100 takes 0 to 65535, not {value!r}")
        self._run("SetCloserToAutoCutSetting", self._lib.SetCloserToAutoCutSetting,
                  ctypes.byref(ctypes.c_uint16(value)))

    def set_paper_cut_print_logo_setting(self, setting):
        """Writes the parts of setting (an AutoCutLogoSetting) its selectMask selects."""
        if not isinstance(setting, AutoCutLogoSetting):
            raise TypeError("set_paper_cut_print_logo_setting takes an AutoCutLogoSetting")
        self._run("SetPaperCutPrintLogoSetting", self._lib.SetPaperCutPrintLogoSetting, ctypes.byref(setting))

    def set_not_use_this_function_setting(self):
        """Clears both logos and writes 0 to setting 100."""
        self._run("SetNotUseThisFunctionSetting", self._lib.SetNotUseThisFunctionSetting)

    def set_clear_paper_cut_print_logo_setting(self, selector):
        """Clears the logos a ClearSelector (or 0, 1, 2) selects. Any other
        value is refused before anything is sent: the library would send only
        the reset, clear nothing and report success."""
        if isinstance(selector, bool) or not isinstance(selector, int) or selector not in set(ClearSelector):
            raise ValueError(f"the clear selector is ClearSelector.TOP, BOTTOM or BOTH, not {selector!r}")
        self._run("SetClearPaperCutPrintLogoSetting", self._lib.SetClearPaperCutPrintLogoSetting, int(selector))

    def get_auto_cut_top_logo_setting_value(self):
        return self._read_logo("GetAutoCutTopLogoSettingValue", self._lib.GetAutoCutTopLogoSettingValue)

    def get_auto_cut_bottom_logo_setting_value(self):
        return self._read_logo("GetAutoCutBottomLogoSettingValue", self._lib.GetAutoCutBottomLogoSettingValue)

    # -- the safe calls -----------------------------------------------------------
    def get_configuration(self):
        """The printer's whole configuration document, every field given (a dict)."""
        return json.loads(self._configure(
            "GetConfigurationDocument",
            lambda lib, *output: lib.GetConfigurationDocument(self._address, *output)))

    def diff(self, desired):
        """How the printer differs from desired, a configuration document (a
        dict or its JSON text; fields left out are not compared): the
        library's object, a dict with "differs", "changes" and "plan".
        Nothing is written."""
        text = _document_text(desired)
        return json.loads(self._configure(
            "DiffConfigurationDocument",
            lambda lib, *output: lib.DiffConfigurationDocument(self._address, text, *output)))

    def apply(self, desired, dry_run=False, progress=None, stop=None):
        """Takes the printer to desired (a dict or its JSON text) with only
        the writes that reach it, in units that are never cut (a logo that
        the write of setting 100 clears is written back in the same unit),
        and reads it back; returns the library's outcome, a dict with
        "outcome", "result", "changes", "unmet", "cleared", "atRisk",
        "mayBeInSettingMode" and "configuration".

        dry_run plans and writes nothing (the plan is in "plan"). progress
        (percent) is called with 0 to 100, rising. stop, a StopFlag, ends the
        run before the next unit once it is set. A failure or a stop raises
        AutocutError with the outcome in .outcome (ERR_INTERRUPTED for a
        stop); a document the library refuses raises DocumentError.
        """
        text = _document_text(desired)
        if stop is not None and not isinstance(stop, StopFlag):
            raise TypeError(f"stop is a StopFlag, which the library reads itself, not {stop!r}")
        if not isinstance(dry_run, bool):
            raise TypeError(f"dry_run is True or False, not {dry_run!r}")
        callback = library.ProgressCallback()  # NULL: no reports
        if progress is not None:
            def report(percent, _context):
                try:
                    progress(percent)
                except BaseException as error:  # noqa: B902 - nothing may unwind into C
                    self._callback_error = first_to_raise(self._callback_error, error)
                return 0

            callback = library.ProgressCallback(report)
        flag = ctypes.byref(stop._flag) if stop is not None else None
        flags = library.APPLY_DRY_RUN if dry_run else 0
        return json.loads(self._configure(
            "ApplyConfigurationDocument",
            lambda lib, *output: lib.ApplyConfigurationDocument(self._address, text, flags, callback, None, flag,
                                                                *output)))

    # -- plumbing ---------------------------------------------------------------
    def _read_logo(self, name, export):
        logo = LogoSettingValue()
        self._run(name, export, ctypes.byref(logo))
        return logo

    def _engine(self):
        if getattr(self, "_handle", None) is None:
            raise ValueError("the Printer is closed")
        return self._handle

    def _start(self):
        """Before an operation that reaches the printer: the port's account of
        an earlier failure must not be taken for this one's."""
        engine = self._engine()
        self._callback_error = None
        if self._port is not None:
            self._port.last_error = ""
        return engine

    def _run(self, name, export, *args, partial=None):
        code = export(self._start(), *args)
        self._finish(code, lambda: AutocutError(name, code, partial() if partial else None, self._port_detail()))

    def _port_detail(self):
        return getattr(self._port, "last_error", "") or None

    def _finish(self, code, failure):
        port_error = self._port.take_pending_error() if self._port is not None else None
        callback_error, self._callback_error = self._callback_error, None
        # Ctrl-C and exit are no failure of the printer: they go on as they are.
        for error in (port_error, callback_error):
            if error is not None and not isinstance(error, Exception):
                raise error
        if code != ResultCode.OK:
            raise failure() from (port_error or callback_error)
        if port_error is not None:
            raise port_error
        if callback_error is not None:
            raise callback_error

    def _configure(self, name, call):
        """One call of the configuration library: its output in a buffer of
        the capacity that always does, a failure as an exception with what
        the library and the port said."""
        lib = library.load_config(self._config_path)
        self._start()
        buffer = ctypes.create_string_buffer(library.OUTPUT_CAPACITY)
        length = ctypes.c_uint32(0)
        code = call(lib, buffer, len(buffer), ctypes.byref(length))
        if code == ResultCode.ERR_OUTPUT_TOO_SMALL and length.value > len(buffer):
            # Refused before anything was sent: again, with the size it asks for.
            buffer = ctypes.create_string_buffer(length.value)
            code = call(lib, buffer, len(buffer), ctypes.byref(length))
        output = buffer.value.decode("utf-8")
        self._finish(code, lambda: self._failure(name, code, output))
        return output

    def _failure(self, name, code, output):
        try:
            reported = json.loads(output)
        except ValueError:
            reported = {}  # nothing written (a refused buffer): the code says it all
        message = reported.get("message")
        if code == ResultCode.ERR_DOCUMENT and message:
            return DocumentError(name, message)
        outcome = reported if "outcome" in reported else None
        return AutocutError(name, code, detail=reported.get("detail") or self._port_detail(), account=message,
                            outcome=outcome)

    @staticmethod
    def _check(name, code):
        if code != ResultCode.OK:
            raise AutocutError(name, code)


def _document_text(desired):
    """A document as the library takes it: NUL-terminated UTF-8 JSON."""
    if isinstance(desired, dict):
        desired = json.dumps(desired, allow_nan=False)
    elif not isinstance(desired, str):
        raise TypeError(f"a configuration document is a dict or its JSON text, not {type(desired).__name__}")
    if "\0" in desired:
        # The library would read up to it without a word.
        raise ValueError(f"the document holds a NUL character at offset {desired.index(chr(0))}, which no JSON text holds")
    try:
        return desired.encode("utf-8")
    except UnicodeEncodeError as error:
        raise ValueError(f"the document is not valid Unicode: {error}") from error

    @staticmethod
    def _check(name, code):
        if code != ResultCode.OK:
            raise AutocutError(name, code)
