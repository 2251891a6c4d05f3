#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "file_lock.h"
#include "system_message.h"

namespace autocut::support {

FileLock::Handle FileLock::OpenHandle(const std::string& path, std::string* error) {
    const HANDLE lock =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        *error = SystemMessage(GetLastError());
        return -1;
    }
    return reinterpret_cast<intptr_t>(lock);
}

FileLock::Outcome FileLock::TryOnce(std::string* error) {
    OVERLAPPED at{};
    if (LockFileEx(reinterpret_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &at)) {
        return Outcome::kTaken;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Outcome::kBusy;
    *error = SystemMessage(code);
    return Outcome::kFailed;
}

void FileLock::CloseLockFile(Handle handle) {
    if (handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace autocut::support
