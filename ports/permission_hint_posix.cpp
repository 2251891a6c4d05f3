#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "permission_hint.h"

namespace autocut::ports {

std::string DescribeMissingAccess(const std::string& device, const DeviceAccess& access) {
    if (access.group.empty()) return {};
    if (!access.groupMayUse) {
        return " (" + device + " is for its owner alone, and its group " + access.group +
               " may not read and write it: a udev rule can give a group access)";
    }
    if (access.processInGroup) return {};  // the group is not what refuses: an ACL or a security module
    if (access.userListed) {
        return " (" + device + " belongs to group " + access.group + ", which " + access.user +
               " joined after logging in: log in again)";
    }
    return " (" + device + " belongs to group " + access.group + ", which " + access.user +
           " is not in: sudo usermod -aG " + access.group + " " + access.user + ", then log in again)";
}

std::string PermissionHint(const std::string& device) {
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0) return {};
    DeviceAccess access;
    access.groupMayUse = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);

    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
    access.group = found->gr_name;

    std::vector<char> userBuffer(16384);
    passwd account{};
    passwd* me = nullptr;
    if (::getpwuid_r(::geteuid(), &account, userBuffer.data(), userBuffer.size(), &me) == 0 && me != nullptr) {
        access.user = me->pw_name;
        access.userListed = me->pw_gid == info.st_gid;
        for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member) {
            if (access.user == *member) access.userListed = true;
        }
    } else {
        access.user = "uid " + std::to_string(::geteuid());
    }

    access.processInGroup = ::getegid() == info.st_gid;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count) {
        for (gid_t gid : groups) {
            if (gid == info.st_gid) access.processInGroup = true;
        }
    }
    return DescribeMissingAccess(device, access);
}

}  // namespace autocut::ports
