/*
 * autocut: read and change the automatic paper-cut configuration of a
 * receipt printer with an automatic cutter.
 *
 * The library never opens a device. The host creates an engine around a port
 * object of its own (AutocutPort / PrinterPort below); every byte the library
 * sends goes through that port as escape-sequence commands, and every reading
 * is a reply collected through the same port and decoded.
 *
 * Usage: Initialize, then any number of operations, RegisterCallback and
 * UnregisterCallback, last Finalize. Every operation returns a ResultCode:
 * exactly RESULT_OK (1) is success; compare for equality with RESULT_OK.
 *
 * One engine serves one operation at a time. Separate engines share nothing
 * and may be used from separate threads.
 *
 * This header compiles as C and as C++.
 */
#ifndef AUTOCUT_AUTOCUT_H
#define AUTOCUT_AUTOCUT_H

#include <stddef.h>
#include <stdint.h>

#define AUTOCUT_VERSION_MAJOR 1
#define AUTOCUT_VERSION_MINOR 0
#define AUTOCUT_VERSION_PATCH 0

/* Calling convention of the exports and of the progress callback: stdcall on
 * 32-bit Windows (the callee removes the arguments), the platform's default
 * elsewhere. Host callbacks must carry it too. 64-bit Windows has one calling
 * convention for every function, so there it expands to nothing, as it does
 * for the port's operations below: thiscall and stdcall fall away on x64. */
#if defined(_WIN32) && !defined(_WIN64)
#define AUTOCUT_CALL __stdcall
#else
#define AUTOCUT_CALL
#endif

/* Calling convention of the port's operations. On 32-bit Windows they are
 * thiscall, as the usual Windows C++ compiler calls virtual member functions:
 * the object in ECX, the arguments on the stack, removed by the callee. On
 * 64-bit Windows the object is simply the first argument of the one x64
 * convention, and the macro is empty. */
#if defined(_WIN32) && !defined(_WIN64) && (defined(__GNUC__) || defined(__clang__))
#define AUTOCUT_PORT_CALL __attribute__((thiscall))
#elif defined(_WIN32) && !defined(_WIN64) && defined(_MSC_VER) && defined(__cplusplus)
#define AUTOCUT_PORT_CALL __thiscall
#else
#define AUTOCUT_PORT_CALL
#endif

#if defined(AUTOCUT_BUILDING_LIBRARY) && !defined(_WIN32)
#define AUTOCUT_API __attribute__((visibility("default")))
#else
#define AUTOCUT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Result codes                                                              */
/* ------------------------------------------------------------------------ */

/** Result of every export and engine operation: 1 on success, negative on failure. */
typedef int32_t ResultCode;

enum {
    RESULT_OK = 1,                /**< success */
    ERR_UNKNOWN = -9999,          /**< a status without a translation of its own */
    ERR_PARAM = -9998,            /**< null handle, missing argument, or an engine without a port */
    ERR_COMMAND = -9997,          /**< command unknown to its set, nothing selected, or a reply without a NUL */
    ERR_UNKNOWN_KEY = -9995,      /**< a command set does not build that command */
    ERR_TOO_MANY_VALUES = -9992,  /**< a value list too long for one command */
    ERR_BAD_REPLY = -9991,        /**< the printer's reply is not in the expected form */
    ERR_PORT_5000 = -5000,        /**< the port reported 0x8000000C */
    ERR_PORT_71 = -71,            /**< the port reported 0x8000000B */
    ERR_NO_RESPONSE = -64,        /**< the printer sent nothing back */
    ERR_PORT_60 = -60,            /**< the port reported 0x80000001 or 0x80000002 */
    ERR_PRINTER = -50,            /**< the printer refused, did not acknowledge, or kept stalling */
    ERR_NO_MEMORY = -45,          /**< memory could not be obtained */
    ERR_COMMAND_24 = -24,         /**< command status 7 */
    ERR_BUFFER_TOO_SMALL = -22,   /**< a command did not fit its buffer */
    ERR_COMMAND_7 = -7            /**< command status 5 */
};

/* ------------------------------------------------------------------------ */
/* The port                                                                  */
/* ------------------------------------------------------------------------ */

/** Status of a port operation: 0 for success, failures from 0x80000000. */
typedef uint32_t PortStatus;

#define PORT_OK ((PortStatus)0x00000000u)             /**< done */
#define PORT_ERR_GENERAL ((PortStatus)0x80000000u)    /**< unspecified failure (ERR_UNKNOWN) */
#define PORT_ERR_NOT_OPEN ((PortStatus)0x80000001u)   /**< the port is not open (ERR_PORT_60) */
#define PORT_ERR_OPEN ((PortStatus)0x80000002u)       /**< the port could not be opened (ERR_PORT_60) */
#define PORT_NO_DATA ((PortStatus)0x80000003u)        /**< Read: nothing has arrived (ERR_NO_RESPONSE) */
#define PORT_ERR_NO_MEMORY ((PortStatus)0x80000004u)  /**< the port ran out of memory (ERR_NO_MEMORY) */
#define PORT_ERR_IO ((PortStatus)0x80000005u)         /**< I/O failure (ERR_PRINTER) */
#define PORT_ERR_OFFLINE ((PortStatus)0x80000006u)    /**< the printer is offline (ERR_PRINTER) */
#define PORT_STALLED ((PortStatus)0x80000007u)        /**< Write: the printer cannot take more now; try again (ERR_PRINTER) */
#define PORT_ERR_COVER ((PortStatus)0x80000008u)      /**< the printer's cover is open (ERR_PRINTER) */
#define PORT_ERR_PAPER ((PortStatus)0x80000009u)      /**< the printer is out of paper (ERR_PRINTER) */
#define PORT_ERR_DEVICE ((PortStatus)0x8000000Au)     /**< the printer reports an error (ERR_PRINTER) */
#define PORT_ERR_IN_USE ((PortStatus)0x8000000Bu)     /**< the port is in use elsewhere (ERR_PORT_71) */
#define PORT_ERR_CLOSED ((PortStatus)0x8000000Cu)     /**< the connection was closed (ERR_PORT_5000) */
#define PORT_MORE_DATA ((PortStatus)0x8000000Du)      /**< Read: bytes delivered and more are pending */

#define AUTOCUT_READ_CAPACITY 128u /**< the capacity the library passes to every Read */

/*
 * The port is the host's object. Its first word points to a table of six
 * operations, in this order:
 *
 *  0  reserved: never called by the library (a host's destructor may stand here)
 *  1  Read(buffer, capacity, count, arg)
 *       Called only while collecting a reply, several times for one reply.
 *       capacity is always 128, *count is 0 on entry, arg is always -1.
 *       Set *count to the number of bytes placed at the start of buffer.
 *       Return 0 when the reply is complete, PORT_MORE_DATA when more is
 *       pending, PORT_NO_DATA when nothing is there (yet). Any other status
 *       ends the reply with its translation. May block for the port's own
 *       timeout; the library reads at most limit + 1 times per reply.
 *  2  Write(data, length, count, arg)
 *       Called only while sending a command; length is never 0, *count is 0
 *       on entry, arg is always -1. Set *count to the number of bytes taken
 *       from the start of data. Return 0, or PORT_STALLED when the printer
 *       cannot take more now: the library pauses 500 ms and writes the rest
 *       (at most five times in a row). A Write that takes no bytes and
 *       returns 0 counts as PORT_STALLED. Any other status ends the command.
 *  3  QueryState()
 *       Called once per command, before its first Write: 0 when a
 *       transmission may begin; anything else ends it before a byte is sent.
 *  4  reserved: never called by the library
 *  5  ClearInput()
 *       Called before each print-mode reset and each logo command: drop any
 *       pending input. Its result is ignored.
 *
 * All calls come one at a time on the thread of the export that is running.
 * The operations must not let an exception escape into the library: its
 * engine functions are noexcept, so an exception thrown through them ends the
 * process (std::terminate) instead of becoming a result code. Catch
 * everything inside the operation and return a failure status. The library
 * never creates, copies or destroys the port.
 */

#ifdef __cplusplus
} /* extern "C" */

/** The port as a C++ class. Derive from it and implement the four operations.
 * It deliberately has no virtual destructor: a g++ destructor takes two table
 * slots and would move every operation. */
class PrinterPort {
public:
    virtual PortStatus AUTOCUT_PORT_CALL Reserved0() { return PORT_OK; }
    virtual PortStatus AUTOCUT_PORT_CALL Read(uint8_t* buffer, uint32_t capacity, uint32_t* count, int32_t arg) = 0;
    virtual PortStatus AUTOCUT_PORT_CALL Write(const uint8_t* data, uint32_t length, uint32_t* count, int32_t arg) = 0;
    virtual PortStatus AUTOCUT_PORT_CALL QueryState() = 0;
    virtual PortStatus AUTOCUT_PORT_CALL Reserved4() { return PORT_OK; }
    virtual PortStatus AUTOCUT_PORT_CALL ClearInput() = 0;

protected:
    PrinterPort() = default;
    PrinterPort(const PrinterPort&) = default;
    PrinterPort& operator=(const PrinterPort&) = default;
    ~PrinterPort() = default;
};

extern "C" {
#else
/** In C the port is opaque to the library; cast an AutocutPort* to it. */
typedef struct PrinterPort PrinterPort;
#endif

/*
 * The port for C hosts: a struct whose first member points to the table.
 * Put further fields after `vtbl` and cast back in the operations.
 *
 * On 32-bit Windows the operations are thiscall. GCC and Clang spell that
 * AUTOCUT_PORT_CALL; the usual Windows C compiler cannot name thiscall in C, so
 * there AUTOCUT_PORT_CALL is __fastcall and Read and Write take an unused
 * second argument, AUTOCUT_PORT_UNUSED_EDX, which ends up in EDX: the stack
 * then looks exactly as a thiscall caller leaves it.
 */
#if defined(_WIN32) && !defined(_WIN64) && defined(_MSC_VER) && !defined(__cplusplus) && !defined(__clang__)
#undef AUTOCUT_PORT_CALL
#define AUTOCUT_PORT_CALL __fastcall
#define AUTOCUT_PORT_UNUSED_EDX void* unused_edx,
#else
#define AUTOCUT_PORT_UNUSED_EDX
#endif

typedef struct AutocutPort AutocutPort;

#if defined(__cplusplus) && defined(__GNUC__)
/* g++ -Wpedantic notes thiscall on a plain function pointer; it applies it all the same. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
typedef struct AutocutPortVtbl {
    PortStatus(AUTOCUT_PORT_CALL* Reserved0)(AutocutPort* self);
    PortStatus(AUTOCUT_PORT_CALL* Read)(AutocutPort* self, AUTOCUT_PORT_UNUSED_EDX uint8_t* buffer, uint32_t capacity,
                                        uint32_t* count, int32_t arg);
    PortStatus(AUTOCUT_PORT_CALL* Write)(AutocutPort* self, AUTOCUT_PORT_UNUSED_EDX const uint8_t* data,
                                         uint32_t length, uint32_t* count, int32_t arg);
    PortStatus(AUTOCUT_PORT_CALL* QueryState)(AutocutPort* self);
    PortStatus(AUTOCUT_PORT_CALL* Reserved4)(AutocutPort* self);
    PortStatus(AUTOCUT_PORT_CALL* ClearInput)(AutocutPort* self);
} AutocutPortVtbl;
#if defined(__cplusplus) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

struct AutocutPort {
    const AutocutPortVtbl* vtbl;
};

/* ------------------------------------------------------------------------ */
/* Engine, progress, records                                                 */
/* ------------------------------------------------------------------------ */

/** Opaque handle of an engine; null is never an engine. */
typedef struct AutocutEngine* EngineHandle;

/** Progress report: percent from 0 to 100, then the context given to
 * RegisterCallback. Called on the thread of the running export, in the middle
 * of the operation; values of nested steps are passed on as they come and need
 * not rise. The result is ignored. Like the port's operations, the callback
 * must not let an exception escape: that ends the process. */
typedef int32_t(AUTOCUT_CALL* ProgressCallback)(int32_t percent, void* context);

/** One logo's setting. 12 bytes; the library never touches the padding. */
typedef struct LogoSettingValue {
    uint8_t keyCode1;  /**< key code 1 of the stored logo graphic */
    uint8_t keyCode2;  /**< key code 2; key codes 0 and 0 mean "no logo" */
    uint8_t reserved0[2];
    int32_t alignment; /**< 0, 1 or 2 */
    uint8_t lineCount; /**< top logo only; 0 for the bottom logo on reads, ignored on writes */
    uint8_t reserved1[3];
} LogoSettingValue;

/** Selection bits of AutoCutLogoSetting.selectMask; other bits are ignored. */
#define SELECT_EXT30 0x001u
#define SELECT_EXT40 0x002u
#define SELECT_EXT41 0x004u
#define SELECT_EXT42 0x008u
#define SELECT_EXT43 0x010u
#define SELECT_TOP 0x100u
#define SELECT_BOTTOM 0x200u

/** Everything one read or write can touch. 48 bytes. The field order is not
 * the order of the item codes (0x30, 0x40, 0x41, 0x42, 0x43). */
typedef struct AutoCutLogoSetting {
    LogoSettingValue top;    /**< SELECT_TOP */
    LogoSettingValue bottom; /**< SELECT_BOTTOM */
    int32_t extended41;      /**< SELECT_EXT41; 0 off, reads give 0 or 1, writes send any non-zero as on */
    int32_t extended40;      /**< SELECT_EXT40 */
    int32_t extended30;      /**< SELECT_EXT30 */
    int32_t extended42;      /**< SELECT_EXT42 */
    int32_t extended43;      /**< SELECT_EXT43 */
    uint32_t selectMask;     /**< which of the above an operation reads or writes; never changed by the library */
} AutoCutLogoSetting;

/* The records belong to the binary interface: their layouts are fixed. */
#define AUTOCUT_STATIC_ASSERT(cond, name) typedef char autocut_static_assert_##name[(cond) ? 1 : -1]
AUTOCUT_STATIC_ASSERT(sizeof(LogoSettingValue) == 12, logo_size);
AUTOCUT_STATIC_ASSERT(offsetof(LogoSettingValue, keyCode1) == 0, logo_key1);
AUTOCUT_STATIC_ASSERT(offsetof(LogoSettingValue, keyCode2) == 1, logo_key2);
AUTOCUT_STATIC_ASSERT(offsetof(LogoSettingValue, alignment) == 4, logo_alignment);
AUTOCUT_STATIC_ASSERT(offsetof(LogoSettingValue, lineCount) == 8, logo_lines);
AUTOCUT_STATIC_ASSERT(sizeof(AutoCutLogoSetting) == 48, setting_size);
AUTOCUT_STATIC_ASSERT(offsetof(AutoCutLogoSetting, bottom) == 12, setting_bottom);
AUTOCUT_STATIC_ASSERT(offsetof(AutoCutLogoSetting, extended41) == 24, setting_ext41);
AUTOCUT_STATIC_ASSERT(offsetof(AutoCutLogoSetting, extended40) == 28, setting_ext40);
AUTOCUT_STATIC_ASSERT(offsetof(AutoCutLogoSetting, extended30) == 32, setting_ext30);
AUTOCUT_STATIC_ASSERT(offsetof(AutoCutLogoSetting, extended42) == 36, setting_ext42);
AUTOCUT_STATIC_ASSERT(offsetof(AutoCutLogoSetting, extended43) == 40, setting_ext43);
AUTOCUT_STATIC_ASSERT(offsetof(AutoCutLogoSetting, selectMask) == 44, setting_mask);
AUTOCUT_STATIC_ASSERT(sizeof(AutocutPort) == sizeof(void*), port_is_one_pointer);

/* ------------------------------------------------------------------------ */
/* Exports                                                                   */
/* ------------------------------------------------------------------------ */

/**
 * Creates an engine around the host's port (ordinal 2).
 * @param port the host's port; may be NULL (every operation then gives
 *             ERR_PARAM). Must outlive the engine. Nothing is called on it here.
 * @return the new engine, or NULL when memory could not be obtained.
 */
AUTOCUT_API EngineHandle AUTOCUT_CALL Initialize(PrinterPort* port);

/**
 * Destroys an engine (ordinal 3) and sets the host's variable to NULL.
 * Sends nothing and leaves the port alone.
 * @param handle address of the host's variable; NULL, or a variable that
 *               holds NULL, does nothing.
 */
AUTOCUT_API void AUTOCUT_CALL Finalize(EngineHandle* handle);

/**
 * Registers the progress callback (ordinal 4), replacing any earlier one.
 * @param handle engine; must not be NULL.
 * @param callback must not be NULL.
 * @param context passed back unchanged with every report; must not be NULL.
 * @return RESULT_OK; ERR_PARAM when an argument is NULL (the earlier
 *         registration then stays).
 */
AUTOCUT_API ResultCode AUTOCUT_CALL RegisterCallback(EngineHandle handle, ProgressCallback callback, void* context);

/**
 * Removes the progress callback (ordinal 5); operations then report nothing.
 * @param handle engine; must not be NULL.
 * @return RESULT_OK, also when none was registered; ERR_PARAM for a NULL handle.
 */
AUTOCUT_API ResultCode AUTOCUT_CALL UnregisterCallback(EngineHandle handle);

/*
 * The operations. Each checks its arguments first: a NULL handle or pointer,
 * or an engine created without a port, gives ERR_PARAM before any progress
 * report and before anything is sent. Otherwise the operation reports 0 %,
 * runs its steps, and reports 100 % last on success; after a failure nothing
 * more is reported. Apart from GetAutomaticPaperCutSetting, an operation stops
 * at its first failing step and returns that step's result; nothing already
 * sent to the printer is undone.
 *
 * Results common to all of them: ERR_NO_MEMORY; the port's failures as
 * translated in the PortStatus list above (ERR_PORT_60, ERR_PRINTER,
 * ERR_PORT_71, ERR_PORT_5000, ERR_UNKNOWN, ...); ERR_NO_RESPONSE when a reply
 * was expected and none came; ERR_BAD_REPLY for a reply in the wrong form.
 */

/**
 * Reads customized setting 100 and the selected logo settings (ordinal 6).
 * Sends the request for setting 100, then for each selected part its request
 * (top logo, bottom logo, extended items), each followed by its reply. No
 * print-mode reset, no setting mode.
 * @param handle engine; must not be NULL.
 * @param setting in: selectMask (not changed); out: the selected parts. All
 *                five extended fields are written when any SELECT_EXT bit is
 *                set. bottom.lineCount is set to 0. Must not be NULL.
 * @param value out: setting 100; must not be NULL.
 * @return RESULT_OK when every step succeeded; otherwise the result of the
 *         last step that failed. Every step runs whatever fails, each part is
 *         written only when its own step succeeded, and the reports are always
 *         0, 25, 50, 75, 100.
 */
AUTOCUT_API ResultCode AUTOCUT_CALL GetAutomaticPaperCutSetting(EngineHandle handle, AutoCutLogoSetting* setting,
                                                                uint16_t* value);

/**
 * Clears both logo settings and writes setting 100 (ordinal 7).
 * Sends: print-mode reset; clear top logo; clear bottom logo; then the
 * setting-mode transaction (print-mode reset, enter setting mode and check the
 * acknowledgement, set setting 100, leave setting mode).
 * Reports 0, 33, 66, then the transaction's 10, 30, 80, 100, then 100.
 * @param handle engine; must not be NULL.
 * @param value the 16-bit value for setting 100, sent unchanged; must not be NULL.
 * @return RESULT_OK; ERR_PRINTER also when the printer does not acknowledge
 *         setting mode (it is then sent the leave command).
 */
AUTOCUT_API ResultCode AUTOCUT_CALL SetCloserToAutoCutSetting(EngineHandle handle, const uint16_t* value);

/**
 * Writes the selected parts of a logo setting (ordinal 8).
 * Sends: print-mode reset; if SELECT_TOP, set top logo (or clear it when both
 * key codes are 0); if SELECT_BOTTOM, the same for the bottom logo (its
 * lineCount is never sent); if any SELECT_EXT bit, one command with the
 * selected extended items. When one call clears both logos, setting 100 is
 * then written with 0 in a setting-mode transaction.
 * Alignments other than 1 and 2 are sent as 0; non-zero extended items as on.
 * Reports 0, 10, 40, 70, 80 (then the transaction's 10, 30, 80, 100), 100.
 * @param handle engine; must not be NULL.
 * @param setting read only; must not be NULL.
 */
AUTOCUT_API ResultCode AUTOCUT_CALL SetPaperCutPrintLogoSetting(EngineHandle handle,
                                                                const AutoCutLogoSetting* setting);

/**
 * Clears both logo settings and writes 0 to setting 100 (ordinal 9): the same
 * commands and reports as SetCloserToAutoCutSetting with the value 0.
 * @param handle engine; must not be NULL.
 */
AUTOCUT_API ResultCode AUTOCUT_CALL SetNotUseThisFunctionSetting(EngineHandle handle);

/**
 * Clears logo settings (ordinal 10); never writes setting 100.
 * Sends: print-mode reset; clear top logo for selector 0 or 1; clear bottom
 * logo for selector 0 or 2. Any other selector sends only the reset.
 * Reports 0, 50, 100.
 * @param handle engine; must not be NULL.
 * @param selector 0 both, 1 top, 2 bottom.
 */
AUTOCUT_API ResultCode AUTOCUT_CALL SetClearPaperCutPrintLogoSetting(EngineHandle handle, int32_t selector);

/**
 * Reads the top logo setting (ordinal 11). Sends the top logo request and
 * reads its reply. Reports 0, 100.
 * @param handle engine; must not be NULL.
 * @param value out, written on RESULT_OK only: key codes (0 and 0 when no logo
 *              is set), alignment, line count. Must not be NULL.
 */
AUTOCUT_API ResultCode AUTOCUT_CALL GetAutoCutTopLogoSettingValue(EngineHandle handle, LogoSettingValue* value);

/**
 * Reads the bottom logo setting (ordinal 12), as GetAutoCutTopLogoSettingValue
 * does the top one; lineCount is set to 0.
 */
AUTOCUT_API ResultCode AUTOCUT_CALL GetAutoCutBottomLogoSettingValue(EngineHandle handle, LogoSettingValue* value);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* AUTOCUT_AUTOCUT_H */
