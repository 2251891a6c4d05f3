#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "file_lock.h"
#include "system_message.h"

namespace autocut::support {

namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The byte locked: at 4 GiB, far past the holder's id at the start of the
// file, which a lock on it would keep the others from reading.
OVERLAPPED LockedByte() {
    OVERLAPPED at{};
    at.OffsetHigh = 1;
    return at;
}

}  // namespace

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
    OVERLAPPED at = LockedByte();
    if (LockFileEx(AsHandle(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        return Outcome::kTaken;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Outcome::kBusy;
    *error = SystemMessage(code);
    return Outcome::kFailed;
}

void FileLock::CloseLockFile(Handle handle) {
    if (handle != -1) ::CloseHandle(AsHandle(handle));
}

unsigned long FileLock::ProcessId() { return GetCurrentProcessId(); }

void FileLock::WriteText(const std::string& text) {
    OVERLAPPED at{};
    DWORD written = 0;
    const bool wrote =
        text.empty() || WriteFile(AsHandle(handle_), text.data(), static_cast<DWORD>(text.size()), &written, &at);
    if (!wrote) return;
    // Cut after the text: a shorter id must not keep the end of a longer one.
    SetFilePointer(AsHandle(handle_), static_cast<LONG>(written), nullptr, FILE_BEGIN);
    SetEndOfFile(AsHandle(handle_));
}

std::string FileLock::ReadText() const {
    char text[24];
    OVERLAPPED at{};
    DWORD n = 0;
    if (!ReadFile(AsHandle(handle_), text, sizeof text, &n, &at)) return {};
    return std::string(text, n);
}

}  // namespace autocut::support
