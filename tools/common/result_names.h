#ifndef AUTOCUT_TOOLS_RESULT_NAMES_H
#define AUTOCUT_TOOLS_RESULT_NAMES_H

#include "autocut/autocut.h"

namespace autocut::tools {

// The constant's name ("ERR_NO_RESPONSE"), or "UNKNOWN_RESULT".
const char* ResultName(ResultCode result);
// One line for a person: what went wrong.
const char* ResultMeaning(ResultCode result);

}  // namespace autocut::tools

#endif
