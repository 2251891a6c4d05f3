"""One engine of the library around one port."""
import ctypes

from . import library
from .port import first_to_raise
from .records import AutoCutLogoSetting, LogoSettingValue, Select
from .results import AutocutError, ResultCode


class Printer:
    """The eleven exports on one engine. Operations raise AutocutError for
    any result but ResultCode.OK; an exception raised by the port or the
    progress callback during an operation is raised once it has returned: a
    KeyboardInterrupt or SystemExit as it is, whatever the result, any other
    as the cause of the AutocutError when the operation failed.

    One Printer serves one operation at a time. Use it in a with-block or
    call close(): the engine is destroyed then, before the port may go.
    """

    def __init__(self, port, library_path=None):
        self._lib = library.load(library_path)
        self._port = port  # kept alive as long as the engine
        self._callback = None
        self._callback_error = None
        self._progress = None
        handle = self._lib.Initialize(port.address if port is not None else None)
        if not handle:
            raise MemoryError("Initialize: the library could not make an engine")
        self._handle = ctypes.c_void_p(handle)

    def close(self):
        """Destroys the engine; nothing is sent. A second call does nothing."""
        if getattr(self, "_handle", None) is not None:
            self._lib.Finalize(ctypes.byref(self._handle))
            self._handle = None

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
        """Clears logo settings: 0 both, 1 top, 2 bottom (others send only the reset)."""
        if not isinstance(selector, int) or not -0x80000000 <= selector <= 0x7FFFFFFF:
            raise ValueError(f"the selector is a 32-bit number, not {selector!r}")
        self._run("SetClearPaperCutPrintLogoSetting", self._lib.SetClearPaperCutPrintLogoSetting, selector)

    def get_auto_cut_top_logo_setting_value(self):
        return self._read_logo("GetAutoCutTopLogoSettingValue", self._lib.GetAutoCutTopLogoSettingValue)

    def get_auto_cut_bottom_logo_setting_value(self):
        return self._read_logo("GetAutoCutBottomLogoSettingValue", self._lib.GetAutoCutBottomLogoSettingValue)

    # -- plumbing ---------------------------------------------------------------
    def _read_logo(self, name, export):
        logo = LogoSettingValue()
        self._run(name, export, ctypes.byref(logo))
        return logo

    def _engine(self):
        if getattr(self, "_handle", None) is None:
            raise ValueError("the Printer is closed")
        return self._handle

    def _run(self, name, export, *args, partial=None):
        engine = self._engine()
        self._callback_error = None
        code = export(engine, *args)
        port_error = self._port.take_pending_error() if self._port is not None else None
        callback_error, self._callback_error = self._callback_error, None
        # Ctrl-C and exit are no failure of the printer: they go on as they are.
        for error in (port_error, callback_error):
            if error is not None and not isinstance(error, Exception):
                raise error
        if code != ResultCode.OK:
            raise AutocutError(name, code, partial() if partial else None) from (port_error or callback_error)
        if port_error is not None:
            raise port_error
        if callback_error is not None:
            raise callback_error

    @staticmethod
    def _check(name, code):
        if code != ResultCode.OK:
            raise AutocutError(name, code)
