#include "shipped_files.h"

#include <windows.h>

namespace autocut_test {

std::string BesideThisProgram(const char* file) {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + file;
}

}  // namespace autocut_test
