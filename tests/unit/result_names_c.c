/* The names header as a C host includes it. */
#include "autocut/result_names.h"

const char* ResultNameSeenFromC(ResultCode code) { return AutocutResultName(code); }
const char* PortStatusNameSeenFromC(PortStatus status) { return AutocutPortStatusName(status); }
