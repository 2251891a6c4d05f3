#ifndef AUTOCUT_PORTS_PERMISSION_HINT_H
#define AUTOCUT_PORTS_PERMISSION_HINT_H

#include <string>

namespace autocut::ports {

// What a user refused a device (a printer-class USB device, a serial line)
// lacks, for the message of the failed open: " (DETAIL)", or "" when there
// is nothing to add. On Linux: the device's group (lp, dialout) and whether
// this user is in it; on Windows: that the port is held by another program
// or this account may not use it.
std::string PermissionHint(const std::string& device);

#ifndef _WIN32
// The facts a Linux hint is made from, apart so that each case can be tried.
struct DeviceAccess {
    std::string user;            // this process's user, by name
    std::string group;           // the device's group, by name
    bool groupMayUse = false;    // the group may read and write the device
    bool processInGroup = false; // this process holds the group now
    bool userListed = false;     // the group lists the user (a new login would give it)
};
std::string DescribeMissingAccess(const std::string& device, const DeviceAccess& access);
#endif

}  // namespace autocut::ports

#endif
