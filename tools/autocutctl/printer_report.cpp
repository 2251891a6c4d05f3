#include "printer_report.h"

namespace autocut::tools {

const char* FailureName(Failure failure) {
    switch (failure) {
        case Failure::None:
            break;
        case Failure::PortUnavailable:
            return "PORT_UNAVAILABLE";
        case Failure::NotSaved:
            return "NOT_SAVED";
        case Failure::Internal:
            return "INTERNAL_ERROR";
        case Failure::NotApplicable:
            return "NOT_APPLICABLE";
        case Failure::NotConfirmed:
            return "NOT_CONFIRMED";
        case Failure::NotStarted:
            return "NOT_STARTED";
        case Failure::Interrupted:
            return "INTERRUPTED";
    }
    return "";
}

}  // namespace autocut::tools
