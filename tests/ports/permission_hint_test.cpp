// What a refused device open adds to its message: the group the user lacks,
// or nothing when the group is not the cause.
#include "permission_hint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "scoped_temp_dir.h"

namespace {

using autocut::ports::DescribeMissingAccess;
using autocut::ports::DeviceAccess;

TEST(PermissionHint, NamesTheGroupTheUserLacks) {
    const struct {
        const char* name;
        DeviceAccess access;
        const char* hint;
    } cases[] = {
        {"not in the group", {"ana", "lp", true, false, false},
         " (/dev/usb/lp0 belongs to group lp, which ana is not in: sudo usermod -aG lp ana, then log in again)"},
        {"added since logging in", {"ana", "lp", true, false, true},
         " (/dev/usb/lp0 belongs to group lp, which ana joined after logging in: log in again)"},
        {"the group may not use it", {"ana", "lp", false, false, false},
         " (/dev/usb/lp0 is for its owner alone, and its group lp may not read and write it: a udev rule can give a "
         "group access)"},
        {"in the group already: something else refuses", {"ana", "lp", true, true, true}, ""},
        {"a group without a name", {"ana", "", true, false, false}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DescribeMissingAccess("/dev/usb/lp0", c.access), c.hint) << c.name;
    }
}

TEST(PermissionHint, ReadsTheDevicesGroup) {
    // A file of the process's own group: whatever refuses it, the group does not.
    const autocut_test::ScopedTempDir dir("hint");
    const std::string path = dir.File("device");
    std::ofstream(path) << "x";
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
    EXPECT_EQ(autocut::ports::PermissionHint(path), "");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_NE(autocut::ports::PermissionHint(path).find("is for its owner alone"), std::string::npos);
    std::remove(path.c_str());
    EXPECT_EQ(autocut::ports::PermissionHint(path), "") << "nothing to say of a file that is not there";
}

}  // namespace
