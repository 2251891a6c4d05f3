#include "permission_hint.h"

namespace autocut::ports {

// Windows opens a COM port for one program at a time: "access denied" almost
// always means another program holds it.
std::string PermissionHint(const std::string& device) {
    return " (" + device + " is open in another program, or this account may not use it)";
}

}  // namespace autocut::ports
