#ifndef AUTOCUT_CONFIG_RESULT_CAUSE_H
#define AUTOCUT_CONFIG_RESULT_CAUSE_H

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "autocut/autocut.h"

namespace autocut::config {

// Why a printer did not end as asked: a name for scripts ("ERR_PRINTER",
// "NOT_CONFIRMED"), the code when there is one, and the cause in words.
struct Cause {
    std::string name;
    std::optional<ResultCode> code;
    std::string words;
    std::string detail;  // the port's own account of a result of the library: after the words in text, apart in JSON
    std::string more;    // a failure on top of the first one, told after it
};

// A result code as a cause: its name, its code and its meaning.
Cause ResultCause(ResultCode result, std::string detail = {}, std::string more = {});

// "result": "RESULT_OK" and "code": 1 without a cause; else its name, code,
// "message" and "detail".
void AddCause(nlohmann::ordered_json& j, const std::optional<Cause>& cause);

}  // namespace autocut::config

#endif
