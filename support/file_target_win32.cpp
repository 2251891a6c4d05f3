#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>

#include "file_target.h"

namespace autocut::support {

namespace {

// The absolute path, in one case: Windows' names are not told apart by case.
std::string AbsolutePath(const std::string& path) {
    std::string full(MAX_PATH, '\0');
    DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (n >= full.size()) {
        full.resize(n);
        n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    }
    full.resize(n > 0 && n < full.size() ? n : 0);
    if (full.empty()) full = path;
    std::transform(full.begin(), full.end(), full.begin(), [](unsigned char c) { return std::tolower(c); });
    return full;
}

// Where a link leads: the final path of the file it names, without the
// "\\?\" that the system puts before a drive letter.
std::string FinalPath(HANDLE file, const std::string& path) {
    char text[MAX_PATH + 8] = {};
    const DWORD n = GetFinalPathNameByHandleA(file, text, sizeof text, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= sizeof text) return path;
    const std::string final(text, n);
    return final.rfind("\\\\?\\", 0) == 0 && final.size() > 6 && final[5] == ':' ? final.substr(4) : final;
}

}  // namespace

FileTarget FileTarget::Of(const std::string& path) {
    FileTarget target;
    target.path_ = path;
    // No access asked: what the file is, not what it holds. Links are followed.
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        target.description_ = "nothing";
        target.identity_ = "path " + AbsolutePath(path);
        return target;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    switch (GetFileType(file)) {
        case FILE_TYPE_DISK:
            if (!GetFileInformationByHandle(file, &info)) {
                target.kind_ = Kind::kOther;
                target.description_ = "not a regular file";
            } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                target.kind_ = Kind::kOther;
                target.description_ = "a folder";
            } else {
                target.kind_ = Kind::kRegular;
                target.description_ = "a regular file";
            }
            break;
        case FILE_TYPE_CHAR:
            target.kind_ = Kind::kOther;
            target.description_ = "a device";
            break;
        case FILE_TYPE_PIPE:
            target.kind_ = Kind::kOther;
            target.description_ = "a pipe";
            break;
        default:
            target.kind_ = Kind::kOther;
            target.description_ = "not a regular file";
            break;
    }
    if (target.kind_ == Kind::kRegular) {
        target.identity_ =
            "file " + std::to_string(info.dwVolumeSerialNumber) + ":" +
            std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            target.path_ = FinalPath(file, path);
        }
    } else {
        target.identity_ = "path " + AbsolutePath(path);
    }
    CloseHandle(file);
    return target;
}

}  // namespace autocut::support
