#include "result_names.h"

namespace autocut::tools {

namespace {

struct Row {
    ResultCode code;
    const char* name;
    const char* meaning;
};

constexpr Row kRows[] = {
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
};

const Row* Find(ResultCode result) {
    for (const Row& row : kRows) {
        if (row.code == result) return &row;
    }
    return nullptr;
}

}  // namespace

const char* ResultName(ResultCode result) {
    const Row* row = Find(result);
    return row != nullptr ? row->name : "UNKNOWN_RESULT";
}

const char* ResultMeaning(ResultCode result) {
    const Row* row = Find(result);
    return row != nullptr ? row->meaning : "a result this program does not know";
}

}  // namespace autocut::tools
