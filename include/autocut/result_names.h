/*
 * Names and one-line meanings of the result codes and port statuses in
 * autocut.h, and of the configuration library's own codes in config.h, for
 * hosts' messages and logs.
 *
 * Header only: nothing here is exported by the libraries, which keep their
 * exports. Compiles as C and as C++.
 */
#ifndef AUTOCUT_RESULT_NAMES_H
#define AUTOCUT_RESULT_NAMES_H

#include <stddef.h>

#include "autocut.h"
#include "config.h"

#ifdef __cplusplus
extern "C" {
#endif

/** One result code: its constant's name and what it means to a person. */
typedef struct AutocutResultInfo {
    ResultCode code;
    const char* name;    /**< "ERR_NO_RESPONSE" */
    const char* meaning; /**< "the printer sent nothing back" */
} AutocutResultInfo;

/** One port status: its constant's name and what it means to a person. */
typedef struct AutocutPortStatusInfo {
    PortStatus status;
    const char* name;    /**< "PORT_ERR_OFFLINE" */
    const char* meaning; /**< "the printer is offline" */
} AutocutPortStatusInfo;

/** Every result code in autocut.h, in its order, then config.h's. */
static const AutocutResultInfo kAutocutResults[] = {
    {RESULT_OK, "RESULT_OK", "done"},
    {ERR_UNKNOWN, "ERR_UNKNOWN", "an unexpected failure of the port or the printer"},
    {ERR_PARAM, "ERR_PARAM", "a missing argument, or no port to reach the printer"},
    {ERR_COMMAND, "ERR_COMMAND", "the command could not be made, or the printer's reply held no end mark"},
    {ERR_UNKNOWN_KEY, "ERR_UNKNOWN_KEY", "a command the library does not build"},
    {ERR_TOO_MANY_VALUES, "ERR_TOO_MANY_VALUES", "too many values for one command"},
    {ERR_BAD_REPLY, "ERR_BAD_REPLY", "the printer's reply was not in the expected form"},
    {ERR_PORT_5000, "ERR_PORT_5000", "the connection to the printer was closed"},
    {ERR_PORT_71, "ERR_PORT_71", "the port is in use elsewhere"},
    {ERR_NO_RESPONSE, "ERR_NO_RESPONSE", "the printer sent nothing back"},
    {ERR_PORT_60, "ERR_PORT_60", "the port could not be opened or is not open"},
    {ERR_PRINTER, "ERR_PRINTER", "the printer refused, did not acknowledge setting mode, or kept stalling"},
    {ERR_NO_MEMORY, "ERR_NO_MEMORY", "out of memory"},
    {ERR_COMMAND_24, "ERR_COMMAND_24", "command status 7"},
    {ERR_BUFFER_TOO_SMALL, "ERR_BUFFER_TOO_SMALL", "a command did not fit its buffer"},
    {ERR_COMMAND_7, "ERR_COMMAND_7", "command status 5"},
    {ERR_DOCUMENT, "ERR_DOCUMENT", "the desired document is not one: not JSON, not UTF-8, or a field unknown or out of range"},
    {ERR_OUTPUT_TOO_SMALL, "ERR_OUTPUT_TOO_SMALL", "the output buffer cannot hold what the call may write"},
    {ERR_NOT_APPLICABLE, "ERR_NOT_APPLICABLE", "the document cannot be applied to what this printer holds"},
    {ERR_NOT_CONFIRMED, "ERR_NOT_CONFIRMED", "every write was taken, but the printer reads back otherwise than planned"},
    {ERR_INTERRUPTED, "ERR_INTERRUPTED", "stopped between two units of writes before the printer reached the document"},
};

/** Every port status in autocut.h, in its order. */
static const AutocutPortStatusInfo kAutocutPortStatuses[] = {
    {PORT_OK, "PORT_OK", "done"},
    {PORT_ERR_GENERAL, "PORT_ERR_GENERAL", "an unspecified failure of the port"},
    {PORT_ERR_NOT_OPEN, "PORT_ERR_NOT_OPEN", "the port is not open"},
    {PORT_ERR_OPEN, "PORT_ERR_OPEN", "the port could not be opened"},
    {PORT_NO_DATA, "PORT_NO_DATA", "nothing has arrived"},
    {PORT_ERR_NO_MEMORY, "PORT_ERR_NO_MEMORY", "the port ran out of memory"},
    {PORT_ERR_IO, "PORT_ERR_IO", "an input or output failure"},
    {PORT_ERR_OFFLINE, "PORT_ERR_OFFLINE", "the printer is offline"},
    {PORT_STALLED, "PORT_STALLED", "the printer cannot take more now"},
    {PORT_ERR_COVER, "PORT_ERR_COVER", "the printer's cover is open"},
    {PORT_ERR_PAPER, "PORT_ERR_PAPER", "the printer is out of paper"},
    {PORT_ERR_DEVICE, "PORT_ERR_DEVICE", "the printer reports an error"},
    {PORT_ERR_IN_USE, "PORT_ERR_IN_USE", "the port is in use elsewhere"},
    {PORT_ERR_CLOSED, "PORT_ERR_CLOSED", "the connection was closed"},
    {PORT_MORE_DATA, "PORT_MORE_DATA", "bytes delivered and more are pending"},
};

/** The row of a result code; NULL for a value autocut.h does not define. */
static inline const AutocutResultInfo* AutocutFindResult(ResultCode code) {
    size_t i;
    for (i = 0; i < sizeof kAutocutResults / sizeof kAutocutResults[0]; ++i) {
        if (kAutocutResults[i].code == code) return &kAutocutResults[i];
    }
    return NULL;
}

/** The row of a port status; NULL for a value autocut.h does not define. */
static inline const AutocutPortStatusInfo* AutocutFindPortStatus(PortStatus status) {
    size_t i;
    for (i = 0; i < sizeof kAutocutPortStatuses / sizeof kAutocutPortStatuses[0]; ++i) {
        if (kAutocutPortStatuses[i].status == status) return &kAutocutPortStatuses[i];
    }
    return NULL;
}

/** The constant's name ("ERR_NO_RESPONSE"), or "UNKNOWN_RESULT". Never NULL. */
static inline const char* AutocutResultName(ResultCode code) {
    const AutocutResultInfo* row = AutocutFindResult(code);
    return row != NULL ? row->name : "UNKNOWN_RESULT";
}

/** What the result means, in one line without a full stop. Never NULL. */
static inline const char* AutocutResultMeaning(ResultCode code) {
    const AutocutResultInfo* row = AutocutFindResult(code);
    return row != NULL ? row->meaning : "a result code autocut.h does not define";
}

/** The constant's name ("PORT_NO_DATA"), or "UNKNOWN_PORT_STATUS". Never NULL. */
static inline const char* AutocutPortStatusName(PortStatus status) {
    const AutocutPortStatusInfo* row = AutocutFindPortStatus(status);
    return row != NULL ? row->name : "UNKNOWN_PORT_STATUS";
}

/** What the port status means, in one line without a full stop. Never NULL. */
static inline const char* AutocutPortStatusMeaning(PortStatus status) {
    const AutocutPortStatusInfo* row = AutocutFindPortStatus(status);
    return row != NULL ? row->meaning : "a port status autocut.h does not define";
}

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif
