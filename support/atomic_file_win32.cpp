#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "atomic_file.h"
#include "system_message.h"

namespace autocut::support {

namespace {

// What the new file keeps of the old one's attributes. Read-only is not
// among them: such a file cannot be replaced, and the rename says so.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A name beside `path` that no other writer takes: this process's number and
// a count of its saves, made only if new, so that a name left by a writer
// that crashed is passed over rather than reused.
HANDLE CreateTemporary(const std::string& path, DWORD attributes, std::string* name) {
    static std::atomic<unsigned> saves{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = path + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(saves++) + ".tmp";
        const HANDLE file = CreateFileA(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Windows refuses to replace a file that something holds open for a moment
// (a virus scanner, an indexer, another save of the same file at once); the
// rename is tried again for up to two seconds before that counts: on a busy
// machine the other holder may take that long to let go.
bool Rename(const std::string& from, const std::string& to) {
    const ULONGLONG start = GetTickCount64();
    DWORD pause = 1;
    for (;;) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD code = GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || GetTickCount64() - start >= 2000) {
            SetLastError(code);
            return false;
        }
        Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 50);
    }
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    const DWORD old = GetFileAttributesA(path.c_str());
    const DWORD kept = old == INVALID_FILE_ATTRIBUTES ? 0 : old & kKeptAttributes;
    std::string temporary;
    const HANDLE file = CreateTemporary(path, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, &temporary);
    if (file == INVALID_HANDLE_VALUE) {
        *error = "cannot write " + path + " (creating " + temporary + ": " + SystemMessage(GetLastError()) +
                 "); the file is as it was";
        return false;
    }
    std::string failure;  // the step that failed and why, told at that step
    auto failed = [&](const char* step) {
        failure = std::string(step) + " " + temporary + ": " + SystemMessage(GetLastError());
        return false;
    };
    bool ok = true;
    for (size_t at = 0; ok && at < text.size();) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - at, size_t{1} << 20));
        ok = (WriteFile(file, text.data() + at, chunk, &n, nullptr) && n > 0) || failed("writing");
        at += n;
    }
    ok = ok && (FlushFileBuffers(file) || failed("flushing"));
    if (!CloseHandle(file) && ok) ok = failed("closing");
    // Write-through: the rename is on the disk, folder and all, when the call returns.
    ok = ok && (Rename(temporary, path) || failed("renaming"));
    if (!ok) {
        DeleteFileA(temporary.c_str());
        *error = "cannot write " + path + " (" + failure + "); the file is as it was";
    }
    return ok;
}

}  // namespace autocut::support
