// Linked in place of support/folder_sync_posix.cpp: the one call of the safe
// save that a test cannot make fail from outside.
#include "failing_folder_sync.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "folder_sync.h"

namespace {

std::atomic<int> g_error{0};

}  // namespace

namespace autocut_test {

FailingFolderSync::FailingFolderSync(int error) { g_error = error; }
FailingFolderSync::~FailingFolderSync() { g_error = 0; }

}  // namespace autocut_test

namespace autocut::support {

int SyncFolder(int folder) {
    const int error = g_error;
    if (error == 0) return ::fsync(folder);
    errno = error;
    return -1;
}

}  // namespace autocut::support
