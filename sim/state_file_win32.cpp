#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "state_file.h"
#include "system_message.h"

namespace autocut::sim {

namespace {

std::string Reason() { return support::SystemMessage(GetLastError()); }

}  // namespace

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

}  // namespace autocut::sim
