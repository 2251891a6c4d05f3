/*
 * autocut-config: safe writes of a printer's whole configuration, for every
 * host. libautocut-config.so.1 on Linux, autocut-config.dll (with
 * autocut-config.lib for hosts of the usual Windows toolchain) on Windows;
 * it sits on libautocut and calls nothing but its eleven exports.
 *
 * The library's own writes are coupled: SetCloserToAutoCutSetting and
 * SetNotUseThisFunctionSetting clear both logos before they write setting
 * 100; SetPaperCutPrintLogoSetting with both logos cleared also zeroes
 * setting 100; SetClearPaperCutPrintLogoSetting clears the logos it selects.
 * The calls below know this. They take the configuration document
 * (docs/configuration.md: UTF-8 JSON, schema 1), read the printer, plan the
 * writes that reach the document and write nothing that is already so, run
 * them in units that are never cut (a logo cleared by the write of setting
 * 100 is always written back before a stop is looked at), and read the
 * printer back.
 *
 *   char outcome[AUTOCUT_CONFIG_OUTPUT_CAPACITY];
 *   uint32_t length = 0;
 *   ResultCode rc = ApplyConfigurationDocument(port, "{\"schema\":1,\"cutSetting\":3}", 0, NULL, NULL,
 *                                              NULL, outcome, sizeof outcome, &length);
 *
 * Every call runs on an engine of its own around the port, created and
 * destroyed within the call; one port serves one call at a time. Calls on
 * different ports may run on different threads at once. No call throws or
 * lets an exception out, and a want of memory is ERR_NO_MEMORY.
 *
 * Output buffers: each call writes one JSON object, NUL-terminated, into
 * `buffer` (at most `capacity` bytes, NUL included) and the size it needs,
 * NUL included, into *length, whatever the result. A buffer that cannot hold
 * what the call may write is refused before anything is sent to the printer
 * (ERR_OUTPUT_TOO_SMALL, *length the size that will do), so that no write is
 * ever made with its outcome lost: call with a capacity of 0 (buffer may then
 * be NULL) to learn the size. AUTOCUT_CONFIG_OUTPUT_CAPACITY is always enough.
 *
 * C, usable from C++. Compiles as C89 with <stdint.h>.
 */
#ifndef AUTOCUT_CONFIG_H
#define AUTOCUT_CONFIG_H

#include "autocut.h"

#if defined(AUTOCUT_BUILDING_CONFIG_LIBRARY) && !defined(_WIN32)
#define AUTOCUT_CONFIG_API __attribute__((visibility("default")))
#else
#define AUTOCUT_CONFIG_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of this library's own, beside those of autocut.h (which it
 * passes on as the library returned them). result_names.h names them all. */
enum {
    /** The desired document is not one: not JSON, not UTF-8, an unknown
     * field, a value out of range. Nothing was sent; the buffer holds
     * {"schema":1,"result":"ERR_DOCUMENT","code":-9980,"message":"..."}
     * with the reason as the document reader gives it. */
    ERR_DOCUMENT = -9980,
    /** The output buffer cannot hold what the call may write. Nothing was
     * sent; *length is the capacity that will do. */
    ERR_OUTPUT_TOO_SMALL = -9981,
    /** The document cannot be applied to what this printer holds (a logo's
     * alignment given for a logo it has not got, say). Read, nothing written. */
    ERR_NOT_APPLICABLE = -9982,
    /** Every write was taken, but the printer reads back otherwise than planned. */
    ERR_NOT_CONFIRMED = -9983,
    /** The host's stop flag ended the plan between two units before the
     * printer reached the document; the outcome says what was done. */
    ERR_INTERRUPTED = -9984
};

/** Flags of ApplyConfigurationDocument; other bits are refused (ERR_PARAM). */
#define AUTOCUT_APPLY_DRY_RUN 0x1u /**< plan and report, write nothing */

/** A capacity that holds the output of every call below. */
#define AUTOCUT_CONFIG_OUTPUT_CAPACITY 65536u

/**
 * Reads the printer's whole configuration and writes its configuration
 * document: {"schema":1,"cutSetting":...,"top":...,...}, every field given,
 * ready to be applied as it stands.
 * @return RESULT_OK; ERR_PARAM (no port, no length); ERR_OUTPUT_TOO_SMALL;
 *         or the library's result of the read that failed, the buffer then
 *         holding {"schema":1,"result":...,"code":...,"message":...,"detail":...}.
 */
AUTOCUT_CONFIG_API ResultCode AUTOCUT_CALL GetConfigurationDocument(PrinterPort* port, char* document,
                                                                     uint32_t capacity, uint32_t* length);

/**
 * Reads the printer and writes how it differs from `desired`, a
 * configuration document (fields left out are left as they are): the
 * object autocutctl diff --json prints for one printer, with "differs",
 * "changes" and "plan". Nothing is written to the printer.
 * @return RESULT_OK (whether or not it differs); ERR_PARAM; ERR_DOCUMENT;
 *         ERR_OUTPUT_TOO_SMALL; ERR_NOT_APPLICABLE; or the library's result of
 *         the read that failed.
 */
AUTOCUT_CONFIG_API ResultCode AUTOCUT_CALL DiffConfigurationDocument(PrinterPort* port, const char* desired,
                                                                      char* differences, uint32_t capacity,
                                                                      uint32_t* length);

/**
 * Reads the printer, plans the writes that take it to `desired`, runs them
 * unit by unit and reads it back; writes the outcome, the object autocutctl
 * apply --json prints for one printer ("outcome", "result", "changes",
 * "unmet", "cleared", "atRisk", "mayBeInSettingMode", "configuration").
 * @param flags     0, or AUTOCUT_APPLY_DRY_RUN: the plan alone, in "plan".
 * @param progress  called with 0 to 100 over the whole plan, rising, never
 *                  backwards, and 100 once at the end; may be NULL. Called on
 *                  the caller's thread, with `context`.
 * @param stop      read before each unit of writes (never inside one):
 *                  non-zero ends the plan there, with ERR_INTERRUPTED and the
 *                  printer read back; may be NULL. It may be set from the
 *                  progress callback or from another thread.
 * @return RESULT_OK (changed, or nothing to change); ERR_PARAM; ERR_DOCUMENT;
 *         ERR_OUTPUT_TOO_SMALL; ERR_NOT_APPLICABLE; ERR_NOT_CONFIRMED;
 *         ERR_INTERRUPTED; or the library's result of the step or read that
 *         failed. Whatever the result, the buffer holds the outcome.
 */
AUTOCUT_CONFIG_API ResultCode AUTOCUT_CALL ApplyConfigurationDocument(PrinterPort* port, const char* desired,
                                                                       uint32_t flags, ProgressCallback progress,
                                                                       void* context, const volatile int32_t* stop,
                                                                       char* outcome, uint32_t capacity,
                                                                       uint32_t* length);

/**
 * Opens a port by address, as autocutctl takes them: tcp://HOST[:PORT],
 * serial:DEVICE[?OPTIONS], usb:... where the platform has it. Nothing is
 * connected until the first call that needs the printer; `timeout_ms` is how
 * long each request waits for its reply (0: the default, 3000).
 * @return the port, to hand to the calls above or to Initialize, and to
 *         close with ClosePrinterPort; NULL with the reason, NUL-terminated and
 *         cut to `capacity`, in `error` (which may be NULL).
 */
AUTOCUT_CONFIG_API PrinterPort* AUTOCUT_CALL OpenPrinterPort(const char* address, uint32_t timeout_ms, char* error,
                                                             uint32_t capacity);

/** Closes a port OpenPrinterPort made; NULL does nothing. No engine may still use it. */
AUTOCUT_CONFIG_API void AUTOCUT_CALL ClosePrinterPort(PrinterPort* port);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif
