#include <windows.h>

#include "atomic_file.h"

namespace autocut::tools {

namespace {

bool Fail(const std::string& what, const std::string& path, std::string* error) {
    if (error) *error = "cannot " + what + " " + path + " (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    const std::string temporary = path + ".tmp" + std::to_string(GetCurrentProcessId());
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail("write", path, error);
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size() && FlushFileBuffers(file);
    CloseHandle(file);
    // MOVEFILE_WRITE_THROUGH returns once the rename is on the disk.
    if (!ok || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail(ok ? "replace" : "write", path, error);
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace autocut::tools
