#include "result_cause.h"

#include "autocut/result_names.h"

namespace autocut::config {

Cause ResultCause(ResultCode result, std::string detail, std::string more) {
    return Cause{AutocutResultName(result), result, AutocutResultMeaning(result), std::move(detail), std::move(more)};
}

void AddCause(nlohmann::ordered_json& j, const std::optional<Cause>& cause) {
    if (!cause) {
        j["result"] = AutocutResultName(RESULT_OK);
        j["code"] = RESULT_OK;
        return;
    }
    j["result"] = cause->name;
    if (cause->code) j["code"] = *cause->code;
    j["message"] = cause->words + cause->more;
    if (!cause->detail.empty()) j["detail"] = cause->detail;
}

}  // namespace autocut::config
