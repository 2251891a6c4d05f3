#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "state_file.h"

namespace autocut::sim {

namespace {

std::string Reason(DWORD code = GetLastError()) {
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                   sizeof text, nullptr);
    std::string reason(text, n);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
    return reason.empty() ? "error " + std::to_string(code) : reason;
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::string StateFile::Resolve(const std::string& path) { return path; }

StateFile::Kind StateFile::Probe(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::kMissing;  // the lock file says why it cannot be made
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ? Kind::kOther : Kind::kRegular;
}

StateFile::Handle StateFile::OpenLock(const std::string& path, std::string* error) {
    const std::string lockPath = path + ".lock";
    const HANDLE lock = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        *error = path + ": cannot be written (creating " + lockPath + ": " + Reason() + ")";
        return -1;
    }
    return reinterpret_cast<intptr_t>(lock);
}

namespace {

// The byte locked: far past the holder's id at the start of the file, which
// a lock on it would keep the others from reading.
OVERLAPPED LockedByte() {
    OVERLAPPED at{};
    at.OffsetHigh = 1;
    return at;
}

}  // namespace

StateFile::Attempt StateFile::TryLock(Handle lock, std::string* error) {
    OVERLAPPED at = LockedByte();
    if (LockFileEx(AsHandle(lock), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        return Attempt::kTaken;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return Attempt::kBusy;
    *error = "cannot lock: " + Reason(code);
    return Attempt::kFailed;
}

void StateFile::CloseLock(Handle lock) {
    if (lock != -1) CloseHandle(AsHandle(lock));  // and with it the lock
}

unsigned long StateFile::ProcessId() { return GetCurrentProcessId(); }

void StateFile::WriteLockText(Handle lock, const std::string& text) {
    if (lock == -1) return;
    OVERLAPPED at{};
    DWORD written = 0;
    const bool wrote =
        text.empty() || WriteFile(AsHandle(lock), text.data(), static_cast<DWORD>(text.size()), &written, &at);
    if (!wrote) return;
    // Cut after the text: a shorter id must not keep the end of a longer one.
    SetFilePointer(AsHandle(lock), static_cast<LONG>(written), nullptr, FILE_BEGIN);
    SetEndOfFile(AsHandle(lock));
}

std::string StateFile::ReadLockText(Handle lock) {
    char text[24];
    OVERLAPPED at{};
    DWORD n = 0;
    if (!ReadFile(AsHandle(lock), text, sizeof text, &n, &at)) return {};
    return std::string(text, n);
}

bool StateFile::ReadWhole(std::string* text, std::string* error) const {
    const HANDLE file = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = path_ + ": cannot read: " + Reason();
        return false;
    }
    std::string got;
    LARGE_INTEGER size{};
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size);
    if (!ok) *error = path_ + ": not a regular file";
    if (ok && static_cast<unsigned long long>(size.QuadPart) > kMaxSize) {
        *error = path_ + ": larger than the limit of " + std::to_string(kMaxSize) + " bytes for a state file";
        ok = false;
    }
    char buffer[65536];
    while (ok) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            *error = path_ + ": cannot read: " + Reason();
            ok = false;
        } else if (n == 0) {
            break;
        } else if (got.size() + n > kMaxSize) {
            *error = path_ + ": larger than the limit of " + std::to_string(kMaxSize) + " bytes for a state file";
            ok = false;
        } else {
            got.append(buffer, n);
        }
    }
    CloseHandle(file);
    if (ok) *text = std::move(got);
    return ok;
}

bool StateFile::Replace(const std::string& text, std::string* error) const {
    const std::string temporary = path_ + ".tmp";
    const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = path_ + ": cannot save (creating " + temporary + ": " + Reason() + "); the old file is unchanged";
        return false;
    }
    std::string failure;  // the step that failed and why, told at that step
    auto failed = [&](const char* step) {
        failure = std::string(step) + " " + temporary + ": " + Reason();
        return false;
    };
    bool ok = true;
    for (size_t at = 0; ok && at < text.size();) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - at, 1u << 20));
        ok = (WriteFile(file, text.data() + at, chunk, &n, nullptr) && n > 0) || failed("writing");
        at += n;
    }
    ok = ok && (FlushFileBuffers(file) || failed("flushing"));
    if (!CloseHandle(file) && ok) ok = failed("closing");
    // Write-through: the rename is on the disk when the call returns.
    ok = ok && (MoveFileExA(temporary.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
                failed("renaming"));
    if (!ok) {
        *error = path_ + ": cannot save (" + failure + "); the old file is unchanged";
        DeleteFileA(temporary.c_str());
    }
    return ok;
}

}  // namespace autocut::sim
